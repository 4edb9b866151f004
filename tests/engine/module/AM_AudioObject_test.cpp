/*
 * Exercises the base module object through small fixture modules built without an engine. The
 * cases cover name splitting, module records, modulation source naming, shared counters, bounded
 * labels, tree-wide parameter indexing and lookups, group inheritance, shared memory adoption,
 * trace output and the shared random sequence. Most cases drive the object through receiveMessage
 * with a message constant and a buffer, then compare what was written against fixed expectations.
 * Tree builds a five-module hierarchy once, and two of the cases reuse it.
 */
#include "engine/module/AM_AudioObject.h"

#include "FixtureModule.h"
#include "TestEngine.h"
#include "TraceCapture.h"
#include "engine/module/AM_ModuleRecord.h"
#include "engine/module/AM_Random.h"
#include "params/object/AM_Messages.h"
#include "params/object/AM_ModSourceInfo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>

namespace AM_AudioObject_test {

namespace {

using testfixture::FixtureModule;
using testfixture::makeParam;
using testfixture::ModulePlan;

// A module with nothing of its own.
class Plain : public AM_AudioObject {
public:
    // The first base argument is null, like every module in this file, and both memory sizes are
    // zero, so the object carries no memory of its own.
    explicit Plain(const char* name) : AM_AudioObject(nullptr, name) {}
    uint32_t getVoiceMemorySize() override { return 0; }
    uint32_t getGlobalMemorySize() override { return 0; }
};

// Only the name is set. Rows, sources and parameters keep their ModulePlan defaults until a caller
// fills them in.
ModulePlan plan(const char* name)
{
    ModulePlan s;
    s.name = name;
    return s;
}

TEST(AM_AudioObject, SplitsItsNameIntoShortAndLongName)
{
    // full is the name cut to 31 characters plus the terminator. The short name is at most 7
    // characters before the colon, or the first 7 characters when there is no colon.
    struct Case {
        const char* name;
        const char* full; // kept in 32 bytes
        const char* shortName;
        const char* longName;   // as getLongName gives it
        const char* recordLong; // as the module record holds it (23 characters at most)
    };
    // Example: "LONGSHORT: A long name that runs past the field" is first cut to the 31 characters
    // "LONGSHORT: A long name that run". That gives "LONGSHO" as the short name and, after the
    // colon and space, "A long name that run" as the long name. A null name becomes "untitled".
    const Case cases[] = {
        {"VCA1: VoiceMix1", "VCA1: VoiceMix1", "VCA1", "VoiceMix1", "VoiceMix1"},
        {"NoColonHere", "NoColonHere", "NoColon", "NoColonHere", "NoColonHere"},
        {"AB:CD", "AB:CD", "AB", "CD", "CD"},
        {nullptr, "untitled", "untitle", "untitled", "untitled"},
        {"LONGSHORT: A long name that runs past the field", "LONGSHORT: A long name that run",
         "LONGSHO", "A long name that run", "A long name that run"},
        {"X: An even longer name for the record", "X: An even longer name for the ", "X",
         "An even longer name for the ", "An even longer name for"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        Plain object(c.name);
        EXPECT_STREQ(object.getName(), c.full);
        EXPECT_STREQ(object.getShortName(), c.shortName);
        EXPECT_STREQ(object.getLongName(), c.longName);

        AM_ModuleRecord records[1];
        // Filling the record with 0x55 first makes any field the message leaves unwritten, or any
        // missing terminator, show up in the checks.
        std::memset(records, 0x55, sizeof(records));
        // The record's long name is cut to 23 characters. "An even longer name for the " therefore
        // ends up as "An even longer name for". Module index 0 and group -1 are what an object
        // that was never indexed or grouped reports.
        object.receiveMessage(nullptr, k_msgDescribeModule, 0, records);
        EXPECT_STREQ(records[0].shortName, c.shortName);
        EXPECT_STREQ(records[0].longName, c.recordLong);
        EXPECT_EQ(records[0].moduleIndex, 0u);
        EXPECT_EQ(records[0].group, -1);
    }
}

TEST(AM_AudioObject, NamesItsModulationSourcesByTheLongName)
{
    struct Case {
        const char* name;
        uint32_t sources;
        const char* first;
        const char* second;
    };
    // With one source the name is the long name alone. With several sources, " n" is appended, as
    // in "Envelope 0". The 28-character name is cut to 23 characters, so both of its entries come
    // out identical.
    const Case cases[] = {
        {"LFO1: LFO1", 1, "LFO1", nullptr},
        {"ENV: Envelope", 3, "Envelope 0", "Envelope 1"},
        {"Z: A name of exactly 28 chars", 2, "A name of exactly 28 ch", "A name of exactly 28 ch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModulePlan s = plan(c.name);
        s.sources = c.sources;
        FixtureModule module(nullptr, s);
        AM_ModSourceInfo list[8];
        std::memset(list, 0x55, sizeof(list));
        // The counter starts at 1 so the test can see that the count message adds the module's
        // sources to whatever is already there.
        int32_t counter = 1;
        module.receiveMessage(nullptr, k_msgCountModSources, 0, &counter);
        EXPECT_EQ(counter, 1 + static_cast<int32_t>(c.sources));
        // Argument 1 tells the module where its first entry goes in the list. list[0] must keep
        // its 0x55 fill.
        module.receiveMessage(nullptr, k_msgDescribeModSources, 1, list);
        EXPECT_STREQ(list[1].name, c.first);
        EXPECT_EQ(list[1].flags, 0xa0000u);
        EXPECT_EQ(list[1].span, 1u);
        if (c.second) {
            EXPECT_STREQ(list[2].name, c.second);
        }
        // Nothing written before the module's own entries.
        EXPECT_EQ(list[0].span, 0x55555555u);
    }
}

TEST(AM_AudioObject, CountersAreTakenOnlyByModulesThatHaveSomethingToCount)
{
    ModulePlan withRows = plan("R: Rows");
    withRows.rows = 3;
    FixtureModule rows(nullptr, withRows);
    FixtureModule none(nullptr, plan("N: None"));
    // The module without rows goes first. This shows it leaves the counter at 5 and its own first
    // row at 0, while the module with rows takes 5, 6 and 7 and moves the counter to 8.
    int32_t counter = 5;
    none.receiveMessage(nullptr, k_msgCountControlRows, 0, &counter);
    rows.receiveMessage(nullptr, k_msgCountControlRows, 0, &counter);
    EXPECT_EQ(counter, 8);
    EXPECT_EQ(rows.getFirstControlRow(), 5u);
    EXPECT_EQ(none.getFirstControlRow(), 0u);

    int32_t circuits = 0;
    // Without the circuit flag, the assign message neither advances the counter nor gives the
    // module an index.
    rows.receiveMessage(nullptr, k_msgAssignCircuitIndex, 0, &circuits);
    EXPECT_EQ(circuits, 0); // no circuit flag
    EXPECT_EQ(rows.getCircuitIndex(), -1);
}

TEST(AM_AudioObject, LabelsAreBoundedCopies)
{
    FixtureModule module(nullptr, plan("L: Label"));
    const std::string longText(300, 'q');
    // 300 characters must come back cut to k_labelBytes - 1. The shorter label set afterwards
    // replaces the long one completely, with no leftover characters.
    module.receiveMessage(nullptr, k_msgSetLabel, 0, const_cast<char*>(longText.c_str()));
    module.receiveMessage(nullptr, k_msgSetSecondLabel, 0, const_cast<char*>("second"));
    ASSERT_NE(module.getLabel(), nullptr);
    EXPECT_EQ(std::strlen(module.getLabel()), static_cast<size_t>(k_labelBytes - 1));
    EXPECT_STREQ(module.getSecondLabel(), "second");
    module.receiveMessage(nullptr, k_msgSetLabel, 0, const_cast<char*>("short"));
    EXPECT_STREQ(module.getLabel(), "short");
}

// A small tree without an engine: R(2) > [C1(1) > [G(3)], C2(0), C3(2)].
struct Tree {
    Tree()
    {
        // Each module gets the given number of identical float parameters, so the counts in the
        // tree diagram are the only thing that differs between modules.
        auto make = [](const char* name, int params) {
            ModulePlan s = plan(name);
            for (int i = 0; i < params; ++i)
                s.params.push_back(makeParam("P", "Param", k_kindFloat, 0, 1, 0, 0));
            return new FixtureModule(nullptr, s);
        };
        // Only the root is held in a unique_ptr. The other modules are reached through raw
        // pointers after addChild.
        root.reset(make("R: Root", 2));
        c1 = make("C1: One", 1);
        g = make("G: Grandchild", 3);
        c2 = make("C2: Two", 0);
        c3 = make("C3: Three", 2);
        root->addChild(c1);
        c1->addChild(g);
        root->addChild(c2);
        root->addChild(c3);
        // The shared index starts at 10 and each module receives the assign message in turn. Later
        // checks read each module's result through getModuleIndex rather than assuming the
        // numbers.
        int32_t index = 10;
        AM_AudioObject* const all[] = {root.get(), c1, g, c2, c3};
        for (AM_AudioObject* m : all)
            m->receiveMessage(nullptr, k_msgAssignIndex, 0, &index);
    }
    std::unique_ptr<FixtureModule> root;
    FixtureModule* c1;
    FixtureModule* g;
    FixtureModule* c2;
    FixtureModule* c3;
};

TEST(AM_AudioObject, TreeWideParameterIndicesRunSelfChildrenSiblings)
{
    Tree tree;
    // true counts the whole subtree: 2 + 1 + 3 + 0 + 2 = 8. false counts only the root's own 2.
    EXPECT_EQ(tree.root->getParameterCount(true), 8);
    EXPECT_EQ(tree.root->getParameterCount(false), 2);
    // Global order: R0 R1 C1.0 G0 G1 G2 C3.0 C3.1
    const struct {
        int32_t index;
        FixtureModule* module;
        uint32_t local;
    } expected[] = {{0, tree.root.get(), 0}, {1, tree.root.get(), 1}, {2, tree.c1, 0},
                    {3, tree.g, 0},          {5, tree.g, 2},          {6, tree.c3, 0},
                    {7, tree.c3, 1}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.index);
        AM_ParamInfo info{};
        // The descriptor call fills in the local number and returns the owning module's index. The
        // address call must point into that module's storage at the same local slot.
        EXPECT_EQ(tree.root->getParameterDescriptorAt(e.index, &info),
                  static_cast<int32_t>(e.module->getModuleIndex()));
        EXPECT_EQ(info.localNumber, e.local);
        EXPECT_EQ(tree.root->getParameterAddressAt(e.index), &e.module->storage[e.local]);
    }
    AM_ParamInfo info{};
    // Index 8 is one past the last global parameter and -1 is below the first, so both give the
    // not-found results.
    EXPECT_EQ(tree.root->getParameterDescriptorAt(8, &info), -1);
    EXPECT_EQ(tree.root->getParameterAddressAt(-1), nullptr);
    EXPECT_EQ(tree.root->getParameterAddressAt(8), nullptr);
    EXPECT_EQ(tree.root->getParameterTemplateAt(-1), nullptr);
}

TEST(AM_AudioObject, FindsModulesByNameAndIndexInItsSubtree)
{
    Tree tree;
    EXPECT_EQ(tree.root->findByName("G: Grandchild"), tree.g);
    EXPECT_EQ(tree.root->findByName("C3: Three"), tree.c3);
    // Lookups need the full name. A short name alone finds nothing, and a search starting at C1
    // never reaches its parent.
    EXPECT_EQ(tree.root->findByName("G"), nullptr);
    EXPECT_EQ(tree.c1->findByName("R: Root"), nullptr);
    EXPECT_EQ(tree.root->findByModuleIndex(tree.c2->getModuleIndex()), tree.c2);
    EXPECT_EQ(tree.root->findByModuleIndex(999), nullptr);
    EXPECT_EQ(tree.c3->getParent(), tree.root.get());
    EXPECT_EQ(tree.c3->getPreviousSibling(), tree.c2);
}

TEST(AM_AudioObject, ChildrenTakeTheParentsGroup)
{
    FixtureModule parent(nullptr, plan("P: Parent"));
    // The group is set before addChild, so the child takes the value the parent holds when it is
    // added.
    parent.setGroup(1);
    auto* child = new FixtureModule(nullptr, plan("C: Child"));
    parent.addChild(child);
    EXPECT_EQ(child->getGroup(), 1);
}

TEST(AM_AudioObject, SharedMemoryIsMadeByItsOwnerAndAdoptedByOthers)
{
    testsupport::TraceCapture trace;
    FixtureModule owner(nullptr, plan("O: Owner"));
    FixtureModule user(nullptr, plan("U: User"));
    FixtureModule other(nullptr, plan("X: Other"));

    auto* small = static_cast<uint8_t*>(owner.getSharedMemory(16));
    ASSERT_NE(small, nullptr);
    // A request no larger than the current buffer returns the same pointer.
    EXPECT_EQ(owner.getSharedMemory(8), small);
    small[0] = 42;
    // After 42 was written into the small buffer, the larger request must still read back as all
    // zeros in its first 64 bytes.
    auto* big = static_cast<uint8_t*>(owner.getSharedMemory(64));
    ASSERT_NE(big, nullptr);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(big[i], 0) << i;

    user.setSharedMemory(owner.getSharedMemoryRecord());
    // The adopted buffer is 64 bytes, so a 32-byte request is served from it and no duplicate is
    // traced.
    EXPECT_EQ(user.getSharedMemory(32), big);
    EXPECT_FALSE(trace.contains("Duplicate"));

    // Other already has a buffer of its own. Adopting the owner's buffer is then traced as a
    // duplicate, and the module keeps its own record.
    other.getSharedMemory(4);
    other.setSharedMemory(owner.getSharedMemoryRecord());
    EXPECT_TRUE(trace.contains("Duplicate Shared Memory Pointer ERROR in X: Other"));
    EXPECT_NE(other.getSharedMemoryRecord(), owner.getSharedMemoryRecord());

    // Handing a module the buffer it holds already is reported as well.
    trace.clear();
    user.setSharedMemory(owner.getSharedMemoryRecord());
    EXPECT_TRUE(trace.contains("Duplicate Shared Memory Pointer ERROR in U: User"));
    EXPECT_EQ(user.getSharedMemoryRecord(), owner.getSharedMemoryRecord());
}

TEST(AM_AudioObject, TracesItsDiagnosticsSideChainAndTestProbe)
{
    testsupport::TraceCapture trace;
    FixtureModule module(nullptr, plan("D: Diag"));
    // The test probe is process-wide state, so it is reset before and after use to keep it out of
    // other tests.
    AM_AudioObject::resetProcessTestProbe();

    module.printTestProbe("in");
    float probe = 0.0f;
    module.setTestProbe(&probe);
    // A probe value of zero prints nothing, which is why "quiet" is missing from the expected
    // text. A null probe prints NULL, and 0.5 prints with two decimals.
    module.printTestProbe("quiet");
    probe = 0.5f;
    module.printTestProbe("out");
    module.printSideChain(3);
    module.receiveMessage(nullptr, k_msgDiagnostics, 0, nullptr);
    AM_AudioObject::resetProcessTestProbe();

    // Every trace call ends with a line feed of its own.
    const std::string rule(68, '-');
    const std::string expected = "#TEST# NULL @ in - (D: Diag)\n\n"
                                 "#TEST# 0.50 @ out - (D: Diag)\n\n"
                                 "D: Diag SideChain: 3\n\n" +
                                 rule + "\nDataDiagnostics Object D: Diag:\n" + rule + "\n";
    EXPECT_EQ(trace.text(), expected);
}

TEST(AM_Random, FollowsTheSharedSequenceFromItsResetState)
{
    AM_Random::reset();
    // s1 = 435395, s0 = 0x8C52F + 435395 = 0xF69F2.
    EXPECT_FLOAT_EQ(AM_Random::range(0.0f, 1.0f), 1010162.0f / 8388608.0f);
    // These lines replay the second draw by hand. s1 doubles, s0 is XORed with the constant and s1
    // is added, and the low 23 bits go into the mantissa of 1.0. Subtracting 1 gives a value in
    // [0, 1), which range scales to min + (max - min) * u.
    uint32_t s0 = 0xF69F2;
    uint32_t s1 = 435395;
    s1 += 435395;
    s0 = (s0 ^ 0x8C52F) + s1;
    const float u = std::bit_cast<float>(0x3F800000u | (s0 & 0x7FFFFF)) - 1.0f;
    EXPECT_FLOAT_EQ(AM_Random::range(-2.0f, 2.0f), -2.0f + 4.0f * u);
    // A second reset must give the same first value, 0xF69F2 = 1010162 over 2^23. The final reset
    // leaves the shared state fresh for later tests.
    AM_Random::reset();
    EXPECT_FLOAT_EQ(AM_Random::range(0.0f, 1.0f), 1010162.0f / 8388608.0f);
    AM_Random::reset();
}

} // namespace

} // namespace AM_AudioObject_test
