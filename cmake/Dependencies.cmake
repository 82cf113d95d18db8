# Every outside library the project uses, found once. All are Debian 12 packages installed by
# scripts/setup.sh; nothing is downloaded at build time.
#
# A library a target links is REQUIRED: a missing one stops the configure step with its name. A library no
# target links yet is looked up QUIET and stays unused; the change that first links it moves it to the
# REQUIRED list. GoogleTest and Google Benchmark are found by tests/ and bench/, only when those are built.
find_package(PkgConfig REQUIRED)

# Linked today.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SDL2 REQUIRED)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(libzip REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(tsl-ordered-map REQUIRED)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
find_package(CURL REQUIRED)
find_package(msgpack REQUIRED CONFIG) # Debian names the config "msgpack"; its target is msgpackc-cxx
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
pkg_check_modules(VLC REQUIRED IMPORTED_TARGET libvlc)

# Not linked by any target yet.
find_package(pugixml REQUIRED) # the drama manifest XML
pkg_check_modules(VORBISFILE QUIET IMPORTED_TARGET vorbisfile)
pkg_check_modules(MPG123 QUIET IMPORTED_TARGET libmpg123)
