#pragma once
// WAV files: 32-bit float, 16- or 24-bit integer PCM.

#include "AudioBuffer.h"

#include <string>

namespace vsthost {

enum class SampleFormat { float32, pcm16, pcm24 };

// Writes audio as a WAV file (integer formats are clipped, not wrapped).
bool writeWav(const std::string& path, const AudioBuffer& audio, int sampleRate,
              SampleFormat format, std::string& error);
// Reads a WAV file of those formats (also in the extensible header) into
// float channels.
bool readWav(const std::string& path, AudioBuffer& audio, int& sampleRate, std::string& error);

} // namespace vsthost
