// The factory library plays at the loudness of the instrument's default
// patch: every preset of the data folder, given to the built plug-in as a
// program chunk in the test host, plays the demo phrase without peaking
// above -1 dBFS; the library's median lies within 4 dB of the default
// patch, and every preset within 3 dB of the median unless its peaks or its
// Output turned all the way up hold it lower (and never 12 dB lower). (No
// display is needed; the test lives here for the plug-in module and the
// test host.)
#include "HostApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace FactoryLevels_xtest {

namespace {

// How far the library's median may lie from the default patch, and a
// preset from the median.
constexpr double kMedianToleranceDb = 4.0;
constexpr double kSpreadDb = 3.0;
// The highest peak a preset may reach, and how close to it a preset's
// peaks must come to excuse it for playing below the spread: the phrase is
// played softer than a chord struck hard, which must stay below full scale
// as well.
constexpr double kCeilingDb = -1.0;
constexpr double kPeakHeadroomDb = 4.0;
// However it is held down, no preset plays further below the median: one
// that went near silent fails (the quietest, percussive ones, lie about
// 10 dB below it).
constexpr double kFloorDb = 12.0;
// The instrument's largest Output ("CcOp"), as the state text writes it.
constexpr const char* kOutputAtMaximum = "\nCcOp=200.00\n";

struct Level {
    std::string preset;
    double rmsDb = -1000;
    double peakDb = -1000;
};

// Plays the demo phrase with the preset (the default patch for an empty
// path) and reads the host's statistics: the mean power of both channels
// over the phrase and its tail, and the higher peak.
Level demoLevel(const std::string& preset)
{
    SCOPED_TRACE(preset.empty() ? std::string("the default patch") : preset);
    std::vector<std::string> arguments = {"--plugin", KK_PLUGIN_MODULE, "--demo", "--stats"};
    if (!preset.empty()) {
        arguments.push_back("--load-program");
        arguments.push_back(preset);
    }
    std::ostringstream out, err;
    const int status = vsthost::runCommandLine(arguments, out, err);
    EXPECT_EQ(status, vsthost::kExitDone) << err.str();
    const std::string text = out.str();
    static const std::regex channel(
        R"(peak [0-9.e+-]+ \((-?[0-9.]+) dBFS\), RMS [0-9.e+-]+ \((-?[0-9.]+) dBFS\))");
    double power = 0;
    int channels = 0;
    Level level;
    level.preset = preset;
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

bool outputAtMaximum(const std::string& preset)
{
    std::ifstream in(preset, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    return text.find(kOutputAtMaximum) != std::string::npos;
}

TEST(FactoryLevels, TheLibraryPlaysTheDemoPhraseAtTheDefaultPatchsLoudness)
{
    const Level reference = demoLevel("");
    std::vector<Level> levels;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(KK_SOURCE_DATA "/Presets/KestanK4"))
        if (entry.is_regular_file() && entry.path().extension() == ".h2p")
            levels.push_back(demoLevel(entry.path().string()));
    ASSERT_GE(levels.size(), 48u);

    std::vector<double> rms;
    for (const Level& level : levels) {
        EXPECT_LE(level.peakDb, kCeilingDb) << level.preset;
        rms.push_back(level.rmsDb);
    }
    std::sort(rms.begin(), rms.end());
    const double median = (rms[rms.size() / 2] + rms[(rms.size() - 1) / 2]) / 2.0;
    EXPECT_NEAR(median, reference.rmsDb, kMedianToleranceDb);
    RecordProperty("default_patch_rms_db", std::to_string(reference.rmsDb));
    RecordProperty("library_median_rms_db", std::to_string(median));

    for (const Level& level : levels) {
        SCOPED_TRACE(level.preset);
        EXPECT_LE(level.rmsDb, median + kSpreadDb);
        EXPECT_GE(level.rmsDb, median - kFloorDb);
        if (level.rmsDb < median - kSpreadDb) {
            EXPECT_TRUE(level.peakDb > kCeilingDb - kPeakHeadroomDb ||
                        outputAtMaximum(level.preset))
                << level.rmsDb << " dBFS with peaks at " << level.peakDb
                << " dBFS: it could be louder";
        }
    }
}

} // namespace

} // namespace FactoryLevels_xtest
