#include "presets/library/PresetNameRules.h"

#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace PresetNameRules_test {

namespace {

struct NameCase {
    const char* label;
    std::string name;
    bool valid;
};

TEST(PresetNameRules, OneRuleForEveryPathComponent)
{
    const NameCase cases[] = {
        {"plain", "Warm Pad", true},
        {"utf8",
         "Fl\xC3\xA4"
         "che",
         true},
        {"leading dot", ".hidden", true},
        {"three dots", "...", true},
        {"at the limit", std::string(63, 'a'), true},
        {"empty", "", false},
        {"dot", ".", false},
        {"dot dot", "..", false},
        {"slash", "a/b", false},
        {"backslash", "a\\b", false},
        {"line feed", "a\nb", false},
        {"tab", "a\tb", false},
        {"delete", "a\x7f", false},
        {"too long", std::string(64, 'a'), false},
    };
    for (const NameCase& c : cases) {
        testsupport::TraceCapture trace;
        EXPECT_EQ(isValidPathComponent(c.name.c_str(), 63, "preset"), c.valid) << c.label;
        EXPECT_EQ(isPathComponent(c.name.c_str(), 63), c.valid) << c.label;
        EXPECT_EQ(trace.contains("Refused the preset name"), !c.valid) << c.label;
        EXPECT_FALSE(trace.contains("\n'")) << c.label; // control characters are not shown
    }
    EXPECT_FALSE(isValidPathComponent(nullptr));
    EXPECT_TRUE(isValidPathComponent(std::string(255, 'x').c_str()));
    EXPECT_FALSE(isValidPathComponent(std::string(256, 'x').c_str()));
}

// Names the user gives a new file or folder must stand on Windows too; each
// refusal says why, and the names that only look like the refused ones
// pass.
TEST(PresetNameRules, NewNamesMustStandOnWindowsToo)
{
    constexpr const char* kDevice = "name devices on Windows";
    constexpr const char* kCharacter = "cannot hold < > : \" | ? or *";
    constexpr const char* kEnd = "cannot end in a dot or a space";
    struct PortableCase {
        std::string name;
        const char* reason; // null: taken
    };
    const PortableCase cases[] = {
        {"CON", kDevice},
        {"con", kDevice},
        {"Nul", kDevice},
        {"PRN.h2p", kDevice},
        {"aux.tar.gz", kDevice},
        {"NUL .txt", kDevice},
        {"COM1", kDevice},
        {"com9.tun", kDevice},
        {"LPT5", kDevice},
        {"lpt1.x", kDevice},
        {"COM\xC2\xB9", kDevice},
        {"LPT\xC2\xB3.h2p", kDevice},
        {"a<b>|c", kCharacter},
        {"Bass: Deep", kCharacter},
        {"say \"hi\"", kCharacter},
        {"what?", kCharacter},
        {"star*", kCharacter},
        {"Pad.", kEnd},
        {"Pad ", kEnd},
        {"...", kEnd},
        {"tab\there", "control characters"},
        {"a/b", "separate folders"},
        {"a\\b", "separate folders"},
        {"", "cannot be empty"},
        {"..", "folders themselves"},
        {std::string(64, 'a'), "too long"},
        // Taken: the device names only as the whole name before the first
        // dot, the numbered ones with one digit from 1 to 9.
        {"CONSOLE", nullptr},
        {"Aux Pad", nullptr},
        {"my.con", nullptr},
        {"COM0", nullptr},
        {"COM10", nullptr},
        {"LPT", nullptr},
        {"COM\xC2\xB9x", nullptr},
        {".hidden", nullptr},
        {" leading space", nullptr},
        {"Bass - Deep (2)", nullptr},
        {"\xC3\xA9t\xC3\xA9", nullptr},
        {std::string(63, 'a'), nullptr},
    };
    for (const PortableCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TraceCapture trace;
        const char* problem = portableNameProblem(c.name.c_str(), 63, "preset");
        if (c.reason == nullptr) {
            EXPECT_EQ(problem, nullptr) << problem;
            EXPECT_FALSE(trace.contains("Refused"));
            continue;
        }
        ASSERT_NE(problem, nullptr);
        EXPECT_NE(std::string(problem).find(c.reason), std::string::npos) << problem;
        EXPECT_TRUE(trace.contains("Refused the preset name"));
    }
    EXPECT_NE(portableNameProblem(nullptr, 63, "preset"), nullptr);
}

} // namespace

} // namespace PresetNameRules_test
