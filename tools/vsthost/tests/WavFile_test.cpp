// The host's WAV files: each format written and read back (integers clipped,
// not wrapped, and rounded to the nearest step), the header as a reader of
// any platform expects it, the extensible header read, and what is not a WAV
// file of these formats refused with a reason.
#include "WavFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace WavFile_test {

namespace {

using vsthost::AudioBuffer;
using vsthost::SampleFormat;

uint32_t word(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t b = 0; b < 4; ++b)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + b])) << (8 * b);
    return value;
}

AudioBuffer stereo()
{
    AudioBuffer audio;
    audio.channels = {{0.0f, 0.5f, -0.25f, 1.5f, -3.0f, 1.0f / 65536.0f, -1.0f},
                      {0.125f, -0.5f, 0.999f, -1.0f, 0.75f, -1.0f / 65536.0f, 1.0f}};
    return audio;
}

TEST(WavFile, EachFormatReadsBackAsWrittenWithIntegersClippedAndRounded)
{
    struct Case {
        SampleFormat format;
        int bits;
    };
    const Case cases[] = {
        {SampleFormat::float32, 32}, {SampleFormat::pcm16, 16}, {SampleFormat::pcm24, 24}};
    testsupport::TempDir dir;
    const AudioBuffer audio = stereo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const std::string path = dir.file("out.wav");
        std::string error;
        ASSERT_TRUE(vsthost::writeWav(path, audio, 48000, c.format, error)) << error;
        AudioBuffer back;
        int rate = 0;
        ASSERT_TRUE(vsthost::readWav(path, back, rate, error)) << error;
        EXPECT_EQ(rate, 48000);
        ASSERT_EQ(back.channelCount(), 2);
        ASSERT_EQ(back.frames(), audio.frames());
        const double step =
            c.format == SampleFormat::float32 ? 0.0 : 1.0 / double(1 << (c.bits - 1));
        for (size_t ch = 0; ch < 2; ++ch) {
            for (size_t i = 0; i < audio.channels[ch].size(); ++i) {
                const float in = audio.channels[ch][i];
                const float out = back.channels[ch][i];
                if (c.format == SampleFormat::float32) {
                    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0) << ch << " " << i;
                    continue;
                }
                // Beyond full scale the largest step on either side.
                const double expected = in >= 1.0f ? 1.0 - step : in < -1.0f ? -1.0 : double(in);
                EXPECT_NEAR(out, expected, step / 2) << ch << " " << i;
            }
        }
    }
}

TEST(WavFile, TheHeaderTellsFormatRateChannelsAndLength)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("out.wav");
    std::string error;
    ASSERT_TRUE(vsthost::writeWav(path, stereo(), 44100, SampleFormat::pcm24, error)) << error;
    const std::string bytes = dir.readFile("out.wav");
    ASSERT_EQ(bytes.size(), 44u + 7 * 2 * 3);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(word(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(word(bytes, 16), 16u);
    EXPECT_EQ(word(bytes, 20), 1u | 2u << 16); // PCM, two channels
    EXPECT_EQ(word(bytes, 24), 44100u);
    EXPECT_EQ(word(bytes, 28), 44100u * 6);
    EXPECT_EQ(word(bytes, 32), 6u | 24u << 16); // block align, bits
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(word(bytes, 40), 7u * 6);
}

TEST(WavFile, TheExtensibleHeaderIsRead)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("out.wav");
    std::string error;
    AudioBuffer mono;
    mono.channels = {{0.25f, -0.5f}};
    ASSERT_TRUE(vsthost::writeWav(path, mono, 22050, SampleFormat::float32, error)) << error;
    std::string bytes = dir.readFile("out.wav");
    // The same file with the 40-byte extensible format chunk.
    std::string extensible = bytes.substr(0, 12) + "fmt " + std::string("\x28\0\0\0", 4) +
                             std::string("\xFE\xFF", 2) + bytes.substr(22, 14) +
                             std::string("\x16\0\x20\0\x04\0\0\0\x03\0", 10) +
                             std::string(14, '\0') + bytes.substr(36);
    extensible[4] = static_cast<char>(extensible.size() - 8);
    dir.writeFile("extensible.wav", extensible);
    AudioBuffer back;
    int rate = 0;
    ASSERT_TRUE(vsthost::readWav(dir.file("extensible.wav"), back, rate, error)) << error;
    EXPECT_EQ(rate, 22050);
    ASSERT_EQ(back.channelCount(), 1);
    EXPECT_EQ(back.channels[0], mono.channels[0]);
}

TEST(WavFile, WhatIsNotAWavFileOfTheseFormatsIsRefused)
{
    testsupport::TempDir dir;
    AudioBuffer audio;
    int rate = 0;
    std::string error;
    EXPECT_FALSE(vsthost::readWav(dir.file("missing.wav"), audio, rate, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    dir.writeFile("text.wav", "not a sound at all");
    EXPECT_FALSE(vsthost::readWav(dir.file("text.wav"), audio, rate, error));
    EXPECT_NE(error.find("not a WAV file"), std::string::npos) << error;
    // 8-bit PCM: a WAV file, but not one of the formats.
    std::string eightBit =
        std::string("RIFF") + std::string("\x26\0\0\0", 4) + "WAVEfmt " +
        std::string("\x10\0\0\0\x01\0\x01\0\x44\xAC\0\0\x44\xAC\0\0\x01\0\x08\0", 20) + "data" +
        std::string("\x02\0\0\0\x80\x80", 6);
    dir.writeFile("eight.wav", eightBit);
    EXPECT_FALSE(vsthost::readWav(dir.file("eight.wav"), audio, rate, error));
    EXPECT_NE(error.find("unsupported"), std::string::npos) << error;
    EXPECT_FALSE(vsthost::writeWav(dir.file("none.wav"), AudioBuffer{}, 44100,
                                   SampleFormat::float32, error));
    EXPECT_NE(error.find("no outputs"), std::string::npos) << error;
    EXPECT_FALSE(vsthost::writeWav(dir.file("no/such/folder/x.wav"), stereo(), 44100,
                                   SampleFormat::pcm16, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

} // namespace

}  // namespace WavFile_test
