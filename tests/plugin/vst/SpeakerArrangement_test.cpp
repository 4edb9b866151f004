/*
 * Tests the speaker arrangement helpers of AudioEffectX through ProbeEffect. allocateArrangement
 * sizes a zeroed record for a channel count up to kMaxArrangementChannels and frees any record it
 * replaces. deallocateArrangement frees the record and nulls the pointer. matchArrangement copies
 * a source's type and every speaker into a target sized for it, and speakerAt reaches speakers
 * past the eight the struct declares. Refused calls must leave the existing record as it was, and
 * the fixture frees both pointers on teardown whether they were allocated or left null.
 */
#include "ProbeEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace SpeakerArrangement_test {

namespace {

using vsttest::ProbeEffect;

class SpeakerArrangementTest : public ::testing::Test {
protected:
    ~SpeakerArrangementTest() override
    {
        effect.deallocateArrangement(&a);
        effect.deallocateArrangement(&b);
    }

    // No host callback is given, so these tests exercise only the arrangement helpers.
    ProbeEffect effect{nullptr};
    VstSpeakerArrangement* a = nullptr;
    VstSpeakerArrangement* b = nullptr;
};

TEST_F(SpeakerArrangementTest, AllocateGivesAZeroedRecord)
{
    ASSERT_TRUE(effect.allocateArrangement(&a, 2));
    EXPECT_EQ(a->numChannels, 2);
    EXPECT_EQ(a->type, 0);
    EXPECT_EQ(a->speakers[1].name[0], 0);
    // Growing from 2 to 12 channels; speaker 11 lies past the declared eight, so it is reached
    // through speakerAt rather than the speakers array.
    ASSERT_TRUE(effect.allocateArrangement(&a, 12)) << "reallocation frees the old record";
    EXPECT_EQ(vst::speakerAt(a, 11)->type, 0);
}

TEST_F(SpeakerArrangementTest, AllocateRefusesCountsNoBusHas)
{
    ASSERT_TRUE(effect.allocateArrangement(&a, 2));
    VstSpeakerArrangement* before = a;
    // 0 is empty, -1 negative, one above the limit too many, and INT32_MAX the largest count; each
    // must fail.
    for (VstInt32 channels : {0, -1, AudioEffectX::kMaxArrangementChannels + 1, INT32_MAX}) {
        EXPECT_FALSE(effect.allocateArrangement(&a, channels)) << channels;
        EXPECT_EQ(a, before) << "a refused request keeps the record";
    }
    // A null address for the target pointer is refused as well.
    EXPECT_FALSE(effect.allocateArrangement(nullptr, 2));
}

TEST_F(SpeakerArrangementTest, DeallocateNullsThePointer)
{
    ASSERT_TRUE(effect.allocateArrangement(&a, 2));
    EXPECT_TRUE(effect.deallocateArrangement(&a));
    EXPECT_EQ(a, nullptr);
    // Deallocating a pointer that is already null still succeeds; only a null address of the
    // pointer fails.
    EXPECT_TRUE(effect.deallocateArrangement(&a));
    EXPECT_FALSE(effect.deallocateArrangement(nullptr));
}

TEST_F(SpeakerArrangementTest, MatchCopiesEverySpeakerBeyondTheDeclaredEight)
{
    // Twelve speakers make the copy go past the declared eight.
    ASSERT_TRUE(effect.allocateArrangement(&a, 12));
    a->type = kSpeakerArr102;
    for (VstInt32 i = 0; i < 12; ++i) {
        VstSpeakerProperties* speaker = vst::speakerAt(a, i);
        speaker->azimuth = static_cast<float>(i);
        speaker->type = i + 100;
        // The last future byte and a full name mark bytes that a field-by-field copy could miss.
        speaker->future[27] = static_cast<char>(i);
        // With no terminator in the buffer, the copy has to bound the name itself.
        std::memset(speaker->name, 'n', sizeof(speaker->name)); // unterminated
    }
    ASSERT_TRUE(effect.matchArrangement(&b, a));
    EXPECT_EQ(b->type, kSpeakerArr102);
    EXPECT_EQ(b->numChannels, 12);
    for (VstInt32 i = 0; i < 12; ++i) {
        const VstSpeakerProperties* speaker = vst::speakerAt(b, i);
        EXPECT_EQ(speaker->azimuth, static_cast<float>(i));
        EXPECT_EQ(speaker->type, i + 100);
        EXPECT_EQ(speaker->future[27], static_cast<char>(i));
        // The 64-byte name buffer holds 63 characters plus the terminator.
        EXPECT_EQ(std::string(speaker->name), std::string(63, 'n')) << "name cut to 63 characters";
    }
}

TEST_F(SpeakerArrangementTest, MatchRefusesInvalidSourcesAndKeepsTheTarget)
{
    ASSERT_TRUE(effect.allocateArrangement(&b, 2));
    b->type = kSpeakerArrStereo;
    VstSpeakerArrangement source{};
    // A stack record with no speakers beyond the struct; only its count varies.
    for (VstInt32 channels : {0, -4, AudioEffectX::kMaxArrangementChannels + 1}) {
        source.numChannels = channels;
        EXPECT_FALSE(effect.matchArrangement(&b, &source)) << channels;
        // The target keeps its 2 stereo channels after each refusal.
        EXPECT_EQ(b->numChannels, 2);
        EXPECT_EQ(b->type, kSpeakerArrStereo);
    }
    EXPECT_FALSE(effect.matchArrangement(&b, nullptr));
    EXPECT_FALSE(effect.matchArrangement(nullptr, b));
}

TEST_F(SpeakerArrangementTest, IsValidArrangementBoundsTheChannels)
{
    VstSpeakerArrangement record{};
    record.numChannels = 2;
    // The second argument is the most channels allowed: 2 fits within 2 but not within 1, and 0
    // channels is refused.
    EXPECT_TRUE(AudioEffectX::isValidArrangement(&record, 2));
    EXPECT_FALSE(AudioEffectX::isValidArrangement(&record, 1));
    record.numChannels = 0;
    EXPECT_FALSE(AudioEffectX::isValidArrangement(&record, 2));
    EXPECT_FALSE(AudioEffectX::isValidArrangement(nullptr, 2));
}

TEST_F(SpeakerArrangementTest, CopySpeakerNeedsBothRecords)
{
    VstSpeakerProperties from{};
    VstSpeakerProperties to{};
    // copySpeaker takes the target first and the source second.
    EXPECT_FALSE(effect.copySpeaker(nullptr, &from));
    EXPECT_FALSE(effect.copySpeaker(&to, nullptr));
    std::strcpy(from.name, "L");
    from.elevation = 0.5f;
    from.radius = 2.0f;
    from.reserved = 3.0f;
    EXPECT_TRUE(effect.copySpeaker(&to, &from));
    EXPECT_STREQ(to.name, "L");
    EXPECT_EQ(to.elevation, 0.5f);
    EXPECT_EQ(to.radius, 2.0f);
    EXPECT_EQ(to.reserved, 3.0f);
}

} // namespace

} // namespace SpeakerArrangement_test
