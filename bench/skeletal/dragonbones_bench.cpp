// Per-frame cost of DragonBones characters: animation advance and apply (one fading), world transforms
// (with an IK chain) and the mesh build, for 6 armatures of 60 bones and 40 weighted meshes. The figure
// that matters is "frame_share": the part of a 33 ms frame on one core the 6 armatures take.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/gfx/mesh.h"
#include "platform/skeletal/dragonbones/dragonbones_armature.h"

namespace narravel::platform::dragonbones {
namespace {

constexpr int kBones = 60, kMeshes = 40, kArmatures = 6;

std::string N(int i) { return std::to_string(i); }

// Chains of six bones from the root; one 4 x 4 grid mesh per slot weighted to its bone and its parent;
// an animation turning every bone on curves and moving every sixth.
std::string CharacterJson() {
    std::string j = R"({"frameRate":30,"version":"5.5","armature":[{"name":"a","bone":[{"name":"b0"})";
    for (int i = 1; i < kBones; ++i) {
        int parent = i % 6 == 1 ? 0 : i - 1;
        j += R"(,{"name":"b)" + N(i) + R"(","parent":"b)" + N(parent) + R"(","length":20,"transform":{"x":20,"skX":)" +
             N(i * 7 % 40) + R"(,"skY":)" + N(i * 7 % 40) + "}}";
    }
    j += R"(],"ik":[{"name":"reach","bone":"b3","target":"b7","chain":1}],"slot":[)";
    for (int i = 0; i < kMeshes; ++i)
        j += std::string(i ? "," : "") + R"({"name":"s)" + N(i) + R"(","parent":"b)" + N(1 + i) + "\"}";
    j += R"(],"skin":[{"name":"","slot":[)";
    for (int i = 0; i < kMeshes; ++i) {
        int bone = 1 + i, parent = bone % 6 == 1 ? 0 : bone - 1;
        std::string uvs, verts, tris, weights;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                std::string sep = uvs.empty() ? "" : ",";
                uvs += sep + std::to_string(x / 3.0) + "," + std::to_string(y / 3.0);
                verts += sep + N(x * 6) + "," + N(y * 6 - 9);
                weights += sep + "2," + N(bone) + ",0.7," + N(parent) + ",0.3";
            }
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                int v = y * 4 + x;
                tris += std::string(tris.empty() ? "" : ",") + N(v) + "," + N(v + 1) + "," + N(v + 5) + "," + N(v + 5) +
                        "," + N(v + 4) + "," + N(v);
            }
        j += std::string(i ? "," : "") + R"({"name":"s)" + N(i) + R"(","display":[{"name":"m","type":"mesh","uvs":[)" +
             uvs + R"(],"triangles":[)" + tris + R"(],"vertices":[)" + verts + R"(],"weights":[)" + weights + "]}]}";
    }
    j += R"(]}],"animation":[{"name":"move","duration":60,"playTimes":0,"bone":[)";
    for (int i = 0; i < kBones; ++i) {
        j +=
            std::string(i ? "," : "") + R"({"name":"b)" + N(i) +
            R"(","rotateFrame":[{"duration":15,"curve":[0.3,0,0.6,1],"rotate":0},{"duration":21,"curve":[0.8,0,1,1],"rotate":12},{"duration":24,"tweenEasing":0,"rotate":-8},{"duration":0,"rotate":0}])";
        if (i % 6 == 0)
            j +=
                R"(,"translateFrame":[{"duration":30,"tweenEasing":0},{"duration":30,"tweenEasing":0,"x":5,"y":3},{"duration":0}])";
        j += "}";
    }
    j +=
        R"(]},{"name":"idle","duration":30,"playTimes":0,"bone":[{"name":"b1","rotateFrame":[{"duration":30,"tweenEasing":0},{"duration":0,"rotate":5}]}]}]}]})";
    return j;
}

void BM_DragonBonesCharactersFrame(benchmark::State& state) {
    std::string error;
    auto data = DragonBonesData::Parse(CharacterJson(), "bench", error);
    if (!data) {
        state.SkipWithError(error.c_str());
        return;
    }
    struct Character {
        std::unique_ptr<Armature> armature;
        skeletal::SkeletalMeshBuilder builder;
        Mesh mesh;
        std::vector<std::shared_ptr<Material>> materials;
    };
    std::vector<std::unique_ptr<Character>> characters;
    for (int i = 0; i < kArmatures; ++i) {
        auto c = std::make_unique<Character>();
        c->armature = std::make_unique<Armature>(data->armatures.front(), data);
        c->armature->animation().Play("move")->SetCurrentTime(0.3f * float(i));
        // One of them fading, as a character does when it changes animation.
        if (i == 0) c->armature->animation().FadeIn("idle", 1e9f);
        characters.push_back(std::move(c));
    }
    for (auto _ : state) {
        for (auto& c : characters) {
            c->armature->AdvanceTime(1.0f / 30);
            c->builder.Begin();
            c->armature->BuildMesh(c->builder);
            c->builder.Finish(c->mesh, c->materials);
        }
        benchmark::DoNotOptimize(characters[0]->mesh.vertices().data());
    }
    // Elapsed time over (iterations x 33 ms): the share of a frame one update of all six takes.
    state.counters["frame_share"] =
        benchmark::Counter(double(state.iterations()) * 0.033,
                           benchmark::Counter::Flags(benchmark::Counter::kIsRate | benchmark::Counter::kInvert));
}
BENCHMARK(BM_DragonBonesCharactersFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace narravel::platform::dragonbones
