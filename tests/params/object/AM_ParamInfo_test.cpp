/*
 * Checks the name setters and kind() of the parameter description. Names are cut to fit their
 * fixed buffers, keep a terminating zero and have the unused tail zeroed. A null long name becomes
 * empty, and kind() gives the low byte of type.
 */
#include "params/object/AM_ParamInfo.h"

#include <gtest/gtest.h>

#include <cstring>

namespace AM_ParamInfo_test {

namespace {

TEST(AM_ParamInfo, NamesAreCutAndZeroPadded)
{
    AM_ParamInfo info;
    // Filling every byte with 0x7f makes any byte the setters leave alone show up as non-zero.
    std::memset(&info, 0x7f, sizeof(info));
    // Cut to seven characters plus the terminating zero.
    AM_setShortName(info, "LongerThanSeven");
    EXPECT_STREQ(info.shortName, "LongerT");
    AM_setShortName(info, "Ab");
    EXPECT_STREQ(info.shortName, "Ab");
    for (int i = 2; i < k_shortNameBytes; ++i)
        EXPECT_EQ(info.shortName[i], 0) << i;

    const std::string longText(100, 'x');
    AM_setLongName(info, longText.c_str());
    EXPECT_EQ(std::strlen(info.longName), static_cast<size_t>(k_longNameBytes - 1));
    AM_setLongName(info, nullptr);
    EXPECT_STREQ(info.longName, "");
}

TEST(AM_ParamInfo, KindIsTheLowByteOfTheType)
{
    AM_ParamInfo info{};
    info.type = k_typeTextData;
    EXPECT_EQ(info.kind(), static_cast<uint32_t>(k_kindData));
    info.type = k_kindAssignment;
    EXPECT_EQ(info.kind(), static_cast<uint32_t>(k_kindAssignment));
}

} // namespace

} // namespace AM_ParamInfo_test
