// Per-frame cost of Spine characters: animation state update and apply, world transforms (with an IK
// chain) and the mesh build, for 6 skeletons of 60 bones and 40 weighted mesh attachments. The figure
// that matters is "frame_share": the part of a 33 ms frame on one core the 6 skeletons take.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/gfx/mesh.h"
#include "platform/skeletal/spine/spine_animation_state.h"
#include "platform/skeletal/spine/spine_skeleton_mesh.h"

namespace narravel::platform::spine {
namespace {

constexpr int kBones = 60, kMeshes = 40, kSkeletons = 6;

// A tree of bones (chains of six from the root), one 4 x 4 grid mesh per slot weighted to its bone and
// the bone's parent, and an animation keying every bone's rotation and every sixth bone's translation on
// Bezier curves.
std::string CharacterJson() {
    std::string j = R"({"skeleton":{"spine":"4.1.0"},"bones":[{"name":"b0"})";
    for (int i = 1; i < kBones; ++i) {
        int parent = i % 6 == 1 ? 0 : i - 1;
        j += R"(,{"name":"b)" + std::to_string(i) + R"(","parent":"b)" + std::to_string(parent) +
             R"(","length":20,"x":20,"rotation":)" + std::to_string(i * 7 % 40) + "}";
    }
    j += R"(],"ik":[{"name":"reach","bones":["b2","b3"],"target":"b7"}],"slots":[)";
    for (int i = 0; i < kMeshes; ++i) {
        if (i) j += ",";
        j += R"({"name":"s)" + std::to_string(i) + R"(","bone":"b)" + std::to_string(1 + i) + R"(","attachment":"m"})";
    }
    j += R"(],"skins":[{"name":"default","attachments":{)";
    for (int i = 0; i < kMeshes; ++i) {
        int bone = 1 + i, parent = (bone % 6 == 1) ? 0 : bone - 1;
        std::string uvs, verts, tris;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                if (!uvs.empty()) uvs += ",", verts += ",";
                uvs += std::to_string(x / 3.0) + "," + std::to_string(y / 3.0);
                std::string px = std::to_string(x * 6), py = std::to_string(y * 6 - 9);
                verts += "2," + std::to_string(bone) + "," + px + "," + py + ",0.7," + std::to_string(parent) + "," +
                         px + "," + py + ",0.3";
            }
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                int v = y * 4 + x;
                if (!tris.empty()) tris += ",";
                tris += std::to_string(v) + "," + std::to_string(v + 1) + "," + std::to_string(v + 5) + "," +
                        std::to_string(v + 5) + "," + std::to_string(v + 4) + "," + std::to_string(v);
            }
        if (i) j += ",";
        j += R"("s)" + std::to_string(i) + R"(":{"m":{"type":"mesh","uvs":[)" + uvs + R"(],"triangles":[)" + tris +
             R"(],"vertices":[)" + verts + R"(],"hull":12}})";
    }
    j += R"(}}],"animations":{"move":{"bones":{)";
    for (int i = 0; i < kBones; ++i) {
        if (i) j += ",";
        j += R"("b)" + std::to_string(i) +
             R"(":{"rotate":[{"value":0,"curve":[0.3,0,0.6,12]},{"time":0.5,"value":12,)" +
             R"("curve":[0.8,12,1.1,-8]},{"time":1.2,"value":-8},{"time":2}])";
        if (i % 6 == 0) j += R"(,"translate":[{"x":0,"y":0},{"time":1,"x":5,"y":3},{"time":2}])";
        j += "}";
    }
    j += R"(}},"idle":{"bones":{"b1":{"rotate":[{"value":0},{"time":1,"value":5}]}}}}})";
    return j;
}

void BM_SpineCharactersFrame(benchmark::State& state) {
    std::string error;
    auto data = SkeletonData::ParseJson(CharacterJson(), nullptr, error);
    if (!data) {
        state.SkipWithError(error.c_str());
        return;
    }
    struct Character {
        std::unique_ptr<Skeleton> skeleton;
        std::unique_ptr<AnimationState> state;
        skeletal::SkeletalMeshBuilder builder;
        Mesh mesh;
        std::vector<std::shared_ptr<Material>> materials;
    };
    std::vector<std::unique_ptr<Character>> characters;
    for (int i = 0; i < kSkeletons; ++i) {
        auto c = std::make_unique<Character>();
        c->skeleton = std::make_unique<Skeleton>(data);
        c->state = std::make_unique<AnimationState>(data);
        c->state->SetAnimation(0, "move", true)->trackTime = 0.3f * float(i);
        // One of them mixing, as a character does when it changes animation.
        if (i == 0) c->state->SetAnimation(0, "idle", true)->mixDuration = 1e9f;
        characters.push_back(std::move(c));
    }
    for (auto _ : state) {
        for (auto& c : characters) {
            c->state->Update(1.0f / 30);
            c->state->Apply(*c->skeleton);
            c->skeleton->UpdateWorldTransform();
            BuildSkeletonMesh(*c->skeleton, c->builder);
            c->builder.Finish(c->mesh, c->materials);
        }
        benchmark::DoNotOptimize(characters[0]->mesh.vertices().data());
    }
    // Elapsed time over (iterations x 33 ms): the share of a frame one update of all six takes.
    state.counters["frame_share"] =
        benchmark::Counter(double(state.iterations()) * 0.033,
                           benchmark::Counter::Flags(benchmark::Counter::kIsRate | benchmark::Counter::kInvert));
}
BENCHMARK(BM_SpineCharactersFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace narravel::platform::spine
