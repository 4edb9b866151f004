/*
 * Tests createPluginEffect, which takes the host callback and a factory. It asks the host for
 * audioMasterVersion before any object exists and calls the factory only when the host answers
 * nonzero. It returns the built object's AEffect record, or null when the host, factory or object
 * is missing. Globals record how often and with which host the factory ran, and the fixture resets
 * them for each test.
 */
#include "FakeHost.h"
#include "ProbeEffect.h"
#include "plugin/vst/PluginEntry.h"

#include <gtest/gtest.h>

namespace PluginEntry_test {

namespace {

using vsttest::FakeHost;
using vsttest::ProbeEffect;

// Reset by the fixture constructor so each test counts from zero.
int factoryCalls = 0;
audioMasterCallback factoryHost = nullptr;

AudioEffect* makeProbe(audioMasterCallback host)
{
    ++factoryCalls;
    factoryHost = host;
    return new ProbeEffect(host);
}

// A factory that runs but builds nothing, to cover a null object.
AudioEffect* makeNothing(audioMasterCallback)
{
    ++factoryCalls;
    return nullptr;
}

class PluginEntryTest : public ::testing::Test {
protected:
    PluginEntryTest()
    {
        factoryCalls = 0;
        factoryHost = nullptr;
    }
    FakeHost host;
};

TEST_F(PluginEntryTest, HostWithAVersionGetsTheRecord)
{
    // Any nonzero version is accepted; without this entry the host answers 0, which the next test
    // relies on.
    host.answers[audioMasterVersion] = 2400;
    AEffect* record = vst::createPluginEffect(FakeHost::callback, makeProbe);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->magic, kEffectMagic);
    EXPECT_EQ(factoryHost, FakeHost::callback);
    ASSERT_NE(host.last(audioMasterVersion), nullptr);
    EXPECT_EQ(host.last(audioMasterVersion)->effect, nullptr) << "asked before any effect exists";
    EXPECT_EQ(record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f), 1);
}

TEST_F(PluginEntryTest, HostAnsweringVersionZeroGetsNothing)
{
    AEffect* record = vst::createPluginEffect(FakeHost::callback, makeProbe);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(factoryCalls, 0) << "no object is built for such a host";
}

TEST_F(PluginEntryTest, MissingHostOrObjectGivesNull)
{
    host.answers[audioMasterVersion] = 2400;
    EXPECT_EQ(vst::createPluginEffect(nullptr, makeProbe), nullptr);
    EXPECT_EQ(vst::createPluginEffect(FakeHost::callback, nullptr), nullptr);
    EXPECT_EQ(vst::createPluginEffect(FakeHost::callback, makeNothing), nullptr);
    // Only makeNothing ran: a null host or a null factory stops before any factory call.
    EXPECT_EQ(factoryCalls, 1);
}

} // namespace

} // namespace PluginEntry_test
