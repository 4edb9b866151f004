// The process-wide table of shared instances, as the audio managers of one
// or more plug-in IDs count themselves in and out.

#include "EngineHarness.h"

#include "engine/AM_SharedInstance.h"
#include "params/AM_PublishedNumbering.h"
#include "presets/folders/PresetFolder.h"

#include <gtest/gtest.h>

namespace AM_SharedInstance_test {

namespace {

using namespace enginetest;

// Counts its live instances through an external int, so the test can see when the shared entry
// deletes its published table. The identity mapping and the null names are all the test needs.
class CountedTable : public AM_PublishedNumbering {
public:
    explicit CountedTable(int* alive) : alive_(alive) { ++*alive_; }
    ~CountedTable() override { --*alive_; }
    int32_t getInternalIDFromPublished(int32_t p) const override { return p; }
    const char* getPublishedName(int32_t) const override { return nullptr; }

private:
    int* alive_;
};

class SharedInstanceTest : public ::testing::Test {
protected:
    // The table is process-wide, so it is cleared before and after each test to stop entries
    // leaking between tests.
    void SetUp() override { AM_SharedInstances::reset(); }
    void TearDown() override { AM_SharedInstances::reset(); }
};

// Any nonzero ID serves here; setting 0 drops the entry (see the last test).
constexpr uint32_t kId = 0x57713378;

TEST_F(SharedInstanceTest, InstancesOfOneIdShareAnEntryUntilTheLastOneGoes)
{
    int tables = 0;
    // The folder count is taken as a baseline because other folders may already be alive in the
    // process.
    const int32_t foldersBefore = PresetFolder::liveFolders();
    auto first = std::make_unique<BareAudioMan>();
    EXPECT_EQ(first->setPluginId(kId), 0);
    EXPECT_EQ(first->getPluginId(), kId);
    AM_SharedInstance* entry = first->getSharedInstanceEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->instanceCount, 1u);
    // The entry is given a table, a bank folder and a bank count by hand. The checks below show
    // these are freed only when the last instance of the ID goes.
    entry->publishedTable = new CountedTable(&tables);
    entry->bankList = new PresetFolder(nullptr, 0, "Bank0");
    entry->bankCount = 1;

    auto second = std::make_unique<BareAudioMan>();
    second->setPluginId(kId);
    EXPECT_EQ(second->getSharedInstanceEntry(), entry);
    EXPECT_EQ(second->getInstanceCount(), 2u);

    // With one instance left, the table and the folder must both still be alive.
    second.reset();
    EXPECT_EQ(first->getInstanceCount(), 1u);
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(PresetFolder::liveFolders(), foldersBefore + 1);

    // The last instance going frees the table and the folder, and it empties the entry so that
    // find no longer returns it.
    first.reset();
    EXPECT_EQ(tables, 0);
    EXPECT_EQ(PresetFolder::liveFolders(), foldersBefore);
    EXPECT_EQ(AM_SharedInstances::find(kId), nullptr);
    EXPECT_EQ(AM_SharedInstances::usedEntries(), 0);
}

TEST_F(SharedInstanceTest, AFullTableLeavesFurtherIdsUncounted)
{
    std::vector<std::unique_ptr<BareAudioMan>> engines;
    // Fills every entry with the IDs 1 to kEntries, one instance each.
    for (uint32_t id = 1; id <= AM_SharedInstances::kEntries; ++id) {
        engines.push_back(std::make_unique<BareAudioMan>());
        engines.back()->setPluginId(id);
        ASSERT_EQ(engines.back()->getInstanceCount(), 1u);
    }
    // With no free entry the instance is not counted and has no entry, yet it still keeps its ID.
    BareAudioMan extra;
    extra.setPluginId(1000);
    EXPECT_EQ(extra.getSharedInstanceEntry(), nullptr);
    EXPECT_EQ(extra.getInstanceCount(), 0u);
    EXPECT_EQ(extra.getPluginId(), 1000u);

    // A freed entry early in the table must not give a counted ID a second
    // entry.
    engines[0].reset();
    BareAudioMan again;
    again.setPluginId(7);
    EXPECT_EQ(again.getInstanceCount(), 2u);
    EXPECT_EQ(AM_SharedInstances::usedEntries(), AM_SharedInstances::kEntries - 1);
}

TEST_F(SharedInstanceTest, ChangingOrRepeatingTheIdKeepsOneCountPerInstance)
{
    BareAudioMan engine;
    // Setting the same ID twice counts the instance once.
    engine.setPluginId(kId);
    engine.setPluginId(kId);
    EXPECT_EQ(engine.getInstanceCount(), 1u);
    // Moving to another ID leaves the old entry. It was this instance's only count, so the entry
    // disappears.
    engine.setPluginId(kId + 1);
    EXPECT_EQ(AM_SharedInstances::find(kId), nullptr);
    EXPECT_EQ(engine.getInstanceCount(), 1u);
    // ID 0 drops the instance from the table altogether.
    engine.setPluginId(0);
    EXPECT_EQ(engine.getSharedInstanceEntry(), nullptr);
    EXPECT_EQ(AM_SharedInstances::usedEntries(), 0);
}

} // namespace

} // namespace AM_SharedInstance_test
