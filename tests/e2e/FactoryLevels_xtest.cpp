// The factory library plays at one loudness: every preset of the data
// folder, given to the built plug-in as a program chunk in the test host,
// plays the demo phrase within 3 dB of one reference RMS level, without
// clipping. (No display is needed; the test lives here for the plug-in
// module and the test host.)
#include "HostApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace FactoryLevels_xtest {

namespace {

// The reference loudness (the mean power of both channels over the phrase
// and its tail) and how far a preset may lie from it.
constexpr double kReferenceDb = -27.0;
constexpr double kToleranceDb = 3.0;

struct Level {
    double rmsDb = -1000;
    double peakDb = 1000;
};

// Plays the demo phrase with the preset and reads the host's statistics.
Level demoLevel(const std::string& preset)
{
    std::ostringstream out, err;
    const int status = vsthost::runCommandLine(
        {"--plugin", KK_PLUGIN_MODULE, "--load-program", preset, "--demo", "--stats"}, out, err);
    EXPECT_EQ(status, vsthost::kExitDone) << err.str();
    const std::string text = out.str();
    static const std::regex channel(
        R"(peak [0-9.e+-]+ \((-?[0-9.]+) dBFS\), RMS [0-9.e+-]+ \((-?[0-9.]+) dBFS\))");
    double power = 0;
    int channels = 0;
    Level level;
    level.peakDb = -1000;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), channel);
         it != std::sregex_iterator(); ++it) {
        level.peakDb = std::max(level.peakDb, std::stod((*it)[1]));
        power += std::pow(10.0, std::stod((*it)[2]) / 10.0);
        ++channels;
    }
    EXPECT_EQ(channels, 2) << text;
    if (channels > 0)
        level.rmsDb = 10.0 * std::log10(power / channels);
    return level;
}

TEST(FactoryLevels, EveryPresetPlaysTheDemoPhraseAtTheReferenceLoudness)
{
    std::vector<std::string> presets;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(KK_SOURCE_DATA "/Presets/KestanK4"))
        if (entry.is_regular_file() && entry.path().extension() == ".h2p")
            presets.push_back(entry.path().string());
    ASSERT_GE(presets.size(), 48u);
    double quietest = 0, loudest = -1000;
    for (const std::string& preset : presets) {
        SCOPED_TRACE(preset);
        const Level level = demoLevel(preset);
        EXPECT_NEAR(level.rmsDb, kReferenceDb, kToleranceDb);
        EXPECT_LT(level.peakDb, 0.0) << "clips";
        quietest = std::min(quietest, level.rmsDb);
        loudest = std::max(loudest, level.rmsDb);
    }
    EXPECT_LE(loudest - quietest, 2 * kToleranceDb);
}

} // namespace

} // namespace FactoryLevels_xtest
