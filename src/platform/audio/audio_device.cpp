/*
 * Keeps one process-wide state with the current output, its OpenAL device and context, the buffers
 * made in that context and the registered sources. Opening first closes whatever was open, and
 * closing tears down in a fixed order: sources, buffers, context, device. Each close also advances
 * a generation number, by which holders of OpenAL ids find out that theirs are dead. In loopback,
 * Render alternates updates of the sources with slices of mixing, so the caller's demand for
 * frames drives streaming as well.
 */
#include "platform/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"

namespace narravel::platform {
namespace {

// The context is null in the Closed and Silent outputs, and the device is set only together with
// it. The generation starts at 1, so the 0 that clips and streams begin with never matches.
// Sources are not owned; each takes itself off the list in its destructor.
struct DeviceState {
    AudioOutput output = AudioOutput::Closed;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    int frequency = 0;
    uint64_t generation = 1;
    bool warnedSilent = false;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::vector<ALuint> buffers;
    std::vector<AudioSource*> sources;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// The warned flag survives Close, so repeated attempts to open do not repeat the message.
void FallBackToSilent(const std::string& why) {
    DeviceState& s = State();
    if (!s.warnedSilent) Log::Warning("No audio output (" + why + "); playing silently");
    s.warnedSilent = true;
    s.output = AudioOutput::Silent;
}

// Takes over the device: on failure it is closed here, so callers must not close it again, and the
// state keeps no half-made context for Close to find.
bool MakeContext(ALCdevice* device, const ALCint* attributes) {
    DeviceState& s = State();
    s.context = alcCreateContext(device, attributes);
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        if (s.context) alcDestroyContext(s.context);
        s.context = nullptr;
        alcCloseDevice(device);
        return false;
    }
    s.device = device;
    // Sources sit at the listener: no distance attenuation, no Doppler.
    alDistanceModel(AL_NONE);
    return true;
}

bool OpenLoopback(int frequency) {
    DeviceState& s = State();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    s.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !s.renderSamples) return false;
    ALCdevice* device = openLoopback(nullptr);
    if (!device) return false;
    // Plain stereo without HRTF or a limiter, so rendered levels are exactly the sources' gains; no effect
    // sends (nothing uses effects, and every one of the context's voices would carry their state).
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 ALC_MAX_AUXILIARY_SENDS,
                                 0,
                                 0};
    if (!MakeContext(device, attributes)) return false;
    s.frequency = frequency;
    return true;
}

bool OpenSpeakers() {
    ALCdevice* device = alcOpenDevice(nullptr);
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0}; // as the loopback device
    return device && MakeContext(device, attributes);
}

} // namespace

bool AudioDevice::Open(AudioOutput output, int frequency) {
    Close();
    DeviceState& s = State();
    // Only the loopback output uses the rate; a request of 0 becomes 8000.
    frequency = std::clamp(frequency, 8000, 192000);
    switch (output) {
    case AudioOutput::Closed:
        return true;
    case AudioOutput::Silent:
        s.output = AudioOutput::Silent;
        return true;
    case AudioOutput::Speakers:
        if (OpenSpeakers()) {
            s.output = AudioOutput::Speakers;
            return true;
        }
        FallBackToSilent("no default sound device");
        return false;
    case AudioOutput::Loopback:
        if (OpenLoopback(frequency)) {
            s.output = AudioOutput::Loopback;
            return true;
        }
        FallBackToSilent("the loopback device is not available");
        return false;
    }
    return false;
}

void AudioDevice::Close() {
    DeviceState& s = State();
    // Voices let go first, while their context still exists, since OpenAL refuses to delete a
    // buffer that a source still uses.
    for (AudioSource* source : s.sources)
        source->ReleaseDeviceObjects();
    if (s.context) {
        if (!s.buffers.empty()) alDeleteBuffers(ALsizei(s.buffers.size()), s.buffers.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
    }
    if (s.device) alcCloseDevice(s.device);
    s.buffers.clear();
    s.context = nullptr;
    s.device = nullptr;
    s.renderSamples = nullptr;
    s.frequency = 0;
    s.output = AudioOutput::Closed;
    ++s.generation;
}

AudioOutput AudioDevice::Output() { return State().output; }
int AudioDevice::Frequency() { return State().output == AudioOutput::Loopback ? State().frequency : 0; }
uint64_t AudioDevice::Generation() { return State().generation; }
bool AudioDevice::HasContext() { return State().context != nullptr; }

void AudioDevice::Update() {
    // A copy: an update may end a one-shot, which never unregisters a source, but stay safe anyway.
    const std::vector<AudioSource*> sources = State().sources;
    for (AudioSource* source : sources)
        source->Update();
}

void AudioDevice::Render(std::span<float> stereo) {
    DeviceState& s = State();
    std::fill(stereo.begin(), stereo.end(), 0.0f);
    if (s.output != AudioOutput::Loopback || !s.renderSamples) return;
    Update();
    // In slices, so that streamed sources are refilled well before their queues run dry.
    constexpr size_t kSlice = 1024;
    // done counts floats, while each slice is measured in frames. 5000 floats are 2500 frames,
    // mixed as 1024, 1024 and 452, with an update before each; a last odd float stays 0.
    for (size_t done = 0; done + 1 < stereo.size();) {
        const size_t frames = std::min(kSlice, (stereo.size() - done) / 2);
        s.renderSamples(s.device, stereo.data() + done, ALCsizei(frames));
        done += frames * 2;
        if (done + 1 < stereo.size()) Update();
    }
}

uint32_t AudioDevice::MakeBuffer(std::span<const int16_t> pcm, int channels, int frequency) {
    DeviceState& s = State();
    if (!s.context || pcm.empty()) return 0;
    ALuint buffer = 0;
    // OpenAL holds an error until it is read, so one left by an earlier call would be blamed on
    // this buffer.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 ALsizei(pcm.size() * sizeof(int16_t)), frequency);
    if (alGetError() != AL_NO_ERROR) {
        // If no name was generated, buffer is still 0, which OpenAL ignores on deletion.
        alDeleteBuffers(1, &buffer);
        Log::Error("Audio buffer could not be made");
        return 0;
    }
    s.buffers.push_back(buffer);
    return buffer;
}

// The generation must be the one in which the buffer was made, as a new context may hand out the
// same number again. Buffer 3 from generation 2 is ignored in generation 3, where 3 may be another
// clip's sound. A number not on the list is ignored too.
void AudioDevice::ReleaseBuffer(uint32_t buffer, uint64_t generation) {
    DeviceState& s = State();
    if (!s.context || generation != s.generation) return; // went with the device
    const auto it = std::find(s.buffers.begin(), s.buffers.end(), buffer);
    if (it == s.buffers.end()) return;
    s.buffers.erase(it);
    ALuint id = buffer;
    alDeleteBuffers(1, &id);
}

void AudioDevice::Register(AudioSource* source) { State().sources.push_back(source); }

void AudioDevice::Unregister(AudioSource* source) {
    auto& list = State().sources;
    list.erase(std::remove(list.begin(), list.end(), source), list.end());
}

} // namespace narravel::platform
