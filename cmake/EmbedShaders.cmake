# Shaders are GLSL ES 3.00 files under shaders/; each file is one named shader ("Sprites/Default" is
# shaders/Sprites/Default.glsl). They are compiled into the binary so the player needs no data folder.
#
# narravel_embed_shaders(<target> <shader dir>): generates a .cpp holding every shader's name and source
# and adds it to <target>. Regenerated when a shader changes or one is added (CONFIGURE_DEPENDS).

set(_NARRAVEL_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(narravel_embed_shaders target dir)
  file(GLOB_RECURSE _shaders CONFIGURE_DEPENDS "${dir}/*.glsl")
  set(_out "${CMAKE_CURRENT_BINARY_DIR}/embedded_shaders.cpp")
  add_custom_command(
    OUTPUT "${_out}"
    COMMAND "${CMAKE_COMMAND}" "-DSHADER_DIR=${dir}" "-DOUTPUT=${_out}" -P "${_NARRAVEL_EMBED_SCRIPT}"
    DEPENDS ${_shaders} "${_NARRAVEL_EMBED_SCRIPT}"
    COMMENT "Embedding shaders"
    VERBATIM)
  target_sources(${target} PRIVATE "${_out}")
endfunction()

# Script mode: write the generated source.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED OUTPUT)
  file(GLOB_RECURSE _files RELATIVE "${SHADER_DIR}" "${SHADER_DIR}/*.glsl")
  list(SORT _files)
  set(_body "// Generated from shaders/ by cmake/EmbedShaders.cmake. Do not edit.\n")
  string(APPEND _body "#include \"platform/gfx/embedded_shaders.h\"\n\nnamespace narravel::platform::detail {\n\n")
  string(APPEND _body "const EmbeddedShader kEmbeddedShaders[] = {\n")
  set(_count 0)
  foreach(_f IN LISTS _files)
    file(READ "${SHADER_DIR}/${_f}" _src)
    string(REGEX REPLACE "\\.glsl$" "" _name "${_f}")
    string(FIND "${_src}" ")narravel_glsl\"" _bad)
    if(NOT _bad EQUAL -1)
      message(FATAL_ERROR "shader ${_f} contains the raw-string delimiter")
    endif()
    string(APPEND _body "    {\"${_name}\", R\"narravel_glsl(${_src})narravel_glsl\"},\n")
    math(EXPR _count "${_count} + 1")
  endforeach()
  if(_count EQUAL 0)
    string(APPEND _body "    {nullptr, nullptr},\n")
  endif()
  string(APPEND _body "};\nconst size_t kEmbeddedShaderCount = ${_count};\n\n} // namespace narravel::platform::detail\n")
  file(WRITE "${OUTPUT}.tmp" "${_body}")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
endif()
