#pragma once
// How the build lays out a sample drama (samples/CMakeLists.txt): every JSON record source is packed to
// NAME.dat at the same place; everything else (sounds, pictures, videos, particle bundles with their atlases,
// skeletons with their atlases) is content, copied as it is. Tests that play a sample lay it out the same way.
#include <filesystem>
#include <functional>

namespace narravel::test {

// A JSON file outside particles/ and skeletal/ is a record source; `relative` is taken from the sample's folder.
inline bool IsSampleRecordSource(const std::filesystem::path& relative) {
    if (relative.extension() != ".json") return false;
    const auto top = *relative.begin();
    return top != "particles" && top != "skeletal";
}

// Copies the sample's content files into `out` and hands every record source with its ".dat" target to
// `pack`.
inline void LayOutSample(
    const std::filesystem::path& sample, const std::filesystem::path& out,
    const std::function<void(const std::filesystem::path& source, const std::filesystem::path& target)>& pack) {
    namespace fs = std::filesystem;
    for (const auto& file : fs::recursive_directory_iterator(sample)) {
        if (!file.is_regular_file()) continue;
        const fs::path relative = fs::relative(file.path(), sample);
        fs::path target = out / relative;
        fs::create_directories(target.parent_path());
        if (!IsSampleRecordSource(relative)) {
            fs::copy_file(file.path(), target, fs::copy_options::overwrite_existing);
            continue;
        }
        pack(file.path(), target.replace_extension(".dat"));
    }
}

} // namespace narravel::test
