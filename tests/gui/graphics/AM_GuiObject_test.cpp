/*
 * Tests for AM_GuiObject trees. They cover ids drawn from the services, name cutting, how children
 * and siblings are linked and edited, search order, marking, deletion and host propagation. Most
 * tests build a Family, a parent with four TracedNode children, and check the resulting sibling
 * order with siblingNames. TracedNode records each deletion by name into a shared vector, so the
 * tests can check both which nodes were freed and in what order.
 */
#include "gui/graphics/AM_GuiObject.h"

#include "GuiFixtures.h"
#include "TraceCapture.h"
#include "params/object/AM_ObjectHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace AM_GuiObject_test {

namespace {

// A parent P with children A B C D.
struct Family {
    // Names of deleted nodes, appended by each TracedNode that was given this vector, in the order
    // the deletions happen.
    std::vector<std::string> deleted;
    TracedNode* parent = new TracedNode("P", &deleted);
    TracedNode* child[4];
    Family()
    {
        const char* names[] = {"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i) {
            child[i] = new TracedNode(names[i], &deleted);
            parent->addChild(child[i]);
        }
    }
    // Only the parent is deleted here, and its deletion frees every child still linked under it. A
    // test that unlinks a child must delete that child itself.
    ~Family() { delete parent; }
};

} // namespace

TEST(GuiObject, NewObjectHasInitialMaskIdAndNoLinks)
{
    CountingServices services;
    AM_GuiObject first(&services);
    AM_GuiObject second(&services);
    // Nodes built with the same services get ids 1 and 2 in creation order, while a node without
    // services keeps id 0.
    AM_GuiObject orphan(nullptr);
    EXPECT_EQ(first.getFlags(), 0x80800u);
    EXPECT_EQ(first.getId(), 1u);
    EXPECT_EQ(second.getId(), 2u);
    EXPECT_EQ(orphan.getId(), 0u);
    EXPECT_STREQ(first.getName(), "");
    EXPECT_EQ(first.getParent(), nullptr);
    EXPECT_EQ(first.getNext(), nullptr);
    EXPECT_EQ(first.getPrevious(), nullptr);
    EXPECT_EQ(first.getFirstChild(), nullptr);
    EXPECT_EQ(first.getHost(), nullptr);
    EXPECT_TRUE(first.isMarked());
    EXPECT_TRUE(first.isSaveable());
}

TEST(GuiObject, LongNamesAreCutAtACharacterAndTraced)
{
    testsupport::TraceCapture trace;
    AM_GuiObject node(nullptr);
    // The name is exactly 31 bytes, so it is kept whole and nothing is traced.
    node.setName("exactly thirty-one characters!!");
    EXPECT_STREQ(node.getName(), "exactly thirty-one characters!!");
    EXPECT_EQ(trace.text(), "");

    // A longer name is cut to 31 bytes and the cut is reported in the trace.
    node.setName("a name that is much longer than thirty-one characters");
    EXPECT_EQ(std::strlen(node.getName()), 31u);
    EXPECT_NE(trace.text().find("GUI object name cut"), std::string::npos);

    // 30 ASCII bytes and a two-byte character: the character does not fit.
    const std::string utf8 = std::string(30, 'x') + "\xC3\xA9" + "tail";
    // Thirty bytes plus the two-byte character would need 32 bytes, over the 31-byte limit. The
    // character is dropped whole rather than split, leaving the 30 'x' bytes.
    node.setName(utf8.c_str());
    EXPECT_EQ(std::string(node.getName()), std::string(30, 'x'));

    // A null name gives an empty name, not a dangling pointer.
    node.setName(nullptr);
    EXPECT_STREQ(node.getName(), "");
}

TEST(GuiObject, AddChildAppendsAtTheEndWithTheParent)
{
    Family family;
    EXPECT_EQ(siblingNames(family.parent->getFirstChild()), "A B C D");
    for (TracedNode* child : family.child)
        EXPECT_EQ(child->getParent(), family.parent);
}

TEST(GuiObject, FindByNameSearchesChildrenBeforeLaterSiblings)
{
    Family family;
    auto* nested = new TracedNode("C");
    family.child[1]->addChild(nested); // B's child named like the later sibling C
    auto* deeper = new TracedNode("X");
    nested->addChild(deeper);

    EXPECT_EQ(family.parent->findByName("P"), family.parent);
    // The search is depth first, so B's child named C is found before the later sibling C, and X
    // below it is reached as well.
    EXPECT_EQ(family.parent->findByName("C"), nested);
    EXPECT_EQ(family.parent->findByName("X"), deeper);
    EXPECT_EQ(family.parent->findByName("D"), family.child[3]);
    // A search covers the start node, its subtree and its later siblings only, so starting at C
    // never sees the earlier sibling B.
    EXPECT_EQ(family.child[2]->findByName("B"), nullptr); // not before the start
    EXPECT_EQ(family.parent->findByName("nothing"), nullptr);
    EXPECT_EQ(family.parent->findByName(nullptr), nullptr);
}

TEST(GuiObject, TreeEditing)
{
    struct Case {
        const char* what;
        void (*edit)(Family&);
        const char* expected;
    };
    // Each case runs on a fresh Family and gives the sibling order expected after its single edit.
    // Moving a node that is already at the requested end must leave the order unchanged.
    const Case cases[] = {
        {"unlink the first", [](Family& f) { f.child[0]->unlink(); }, "B C D"},
        {"unlink a middle one", [](Family& f) { f.child[2]->unlink(); }, "A B D"},
        {"unlink the last", [](Family& f) { f.child[3]->unlink(); }, "A B C"},
        {"insert after", [](Family& f) { f.child[0]->insertAfter(f.child[2]); }, "B C A D"},
        {"insert after the last", [](Family& f) { f.child[1]->insertAfter(f.child[3]); },
         "A C D B"},
        {"insert before the first", [](Family& f) { f.child[3]->insertBefore(f.child[0]); },
         "D A B C"},
        {"insert before", [](Family& f) { f.child[0]->insertBefore(f.child[3]); }, "B C A D"},
        {"move to first", [](Family& f) { f.child[2]->moveToFirst(); }, "C A B D"},
        {"move to last", [](Family& f) { f.child[1]->moveToLast(); }, "A C D B"},
        {"move the first to first", [](Family& f) { f.child[0]->moveToFirst(); }, "A B C D"},
        {"move the last to last", [](Family& f) { f.child[3]->moveToLast(); }, "A B C D"},
    };
    for (const Case& c : cases) {
        Family family;
        c.edit(family);
        EXPECT_EQ(siblingNames(family.parent->getFirstChild()), c.expected) << c.what;
        // After any edit the head of the list must have no previous link.
        EXPECT_EQ(family.parent->getFirstChild()->getPrevious(), nullptr) << c.what;
        for (TracedNode* child : family.child) {
            // An unlinked node has neither a parent nor a next link. The parent's destructor no
            // longer reaches it, so it is deleted here on its own.
            if (child->getParent() == nullptr) {
                EXPECT_EQ(child->getNext(), nullptr) << c.what;
                delete child; // unlinked: deleted alone
            } else {
                EXPECT_EQ(child->getParent(), family.parent) << c.what;
            }
        }
    }
}

TEST(GuiObject, SetMarksReachesDescendantsAndOnlyAskedSiblings)
{
    Family family;
    auto* grandchild = new TracedNode("G");
    family.child[1]->addChild(grandchild);
    auto* grandchildSibling = new TracedNode("H");
    grandchild->appendSibling(grandchildSibling);

    // With the last argument false, the change reaches B and all of its subtree, G and H, but none
    // of B's siblings.
    family.child[1]->setMarks(false, true, false);
    for (AM_GuiObject* node :
         {static_cast<AM_GuiObject*>(family.child[1]), static_cast<AM_GuiObject*>(grandchild),
          static_cast<AM_GuiObject*>(grandchildSibling)}) {
        EXPECT_FALSE(node->isMarked()) << node->getName();
        EXPECT_FALSE(node->isSaveable()) << node->getName();
    }
    for (int i : {0, 2, 3}) {
        EXPECT_TRUE(family.child[i]->isMarked());
        EXPECT_TRUE(family.child[i]->isSaveable());
    }
    // With the last argument true, the change also spreads to B's later siblings (D becomes marked
    // again). A, which comes before B, stays without that flag bit.
    family.child[1]->setMarks(true, false, true);
    EXPECT_TRUE(family.child[3]->isMarked());
    EXPECT_TRUE(grandchildSibling->isSaveable());
    EXPECT_EQ(family.child[0]->getFlags() & 0x100000u, 0u);
}

TEST(GuiObject, DeletingANodeDeletesItsSubtreeAndTheFollowingSiblings)
{
    Family family;
    family.child[2]->addChild(new TracedNode("C1", &family.deleted));
    // Deleting B frees B first, then C together with its child C1, then D. A is left as the only
    // child, with its next link cleared.
    delete family.child[1];
    EXPECT_EQ(siblingNames(family.parent->getFirstChild()), "A");
    EXPECT_EQ(family.child[0]->getNext(), nullptr);
    EXPECT_EQ(family.deleted, (std::vector<std::string>{"B", "C", "C1", "D"}));
}

TEST(GuiObject, DeletingTheFirstChildDeletesTheWholeList)
{
    Family family;
    family.child[0]->unlink();
    // Re-adding the unlinked A puts it at the end, so the list becomes B C D A.
    family.parent->addChild(family.child[0]); // A at the end now: B C D A
    AM_GuiObject* head = family.parent->getFirstChild();
    // Deleting the head frees the entire sibling list in list order and leaves the parent without
    // a first child.
    delete head;
    EXPECT_EQ(family.parent->getFirstChild(), nullptr);
    EXPECT_EQ(family.deleted, (std::vector<std::string>{"B", "C", "D", "A"}));
}

TEST(GuiObject, ALongSiblingListIsDeletedAndSearchedWithoutDeepRecursion)
{
    auto* head = new TracedNode("0");
    AM_GuiObject* last = head;
    // The list holds 200000 siblings. A call stack one frame per sibling would be that deep, so
    // both the search and the deletion must step through siblings in a loop.
    for (int i = 1; i < 200000; ++i) {
        auto* node = new TracedNode(i == 199999 ? "last" : "n");
        node->insertAfter(last);
        last = node;
    }
    EXPECT_NE(head->findByName("last"), nullptr);
    delete head;
}

TEST(GuiObject, HostsFollowTheTree)
{
    AM_ObjectHost host(16);
    Family family;
    // A host set on the parent reaches its existing children, and children or siblings added later
    // inherit it. Clearing the host clears it for all of them again.
    family.parent->setHost(&host);
    for (TracedNode* child : family.child)
        EXPECT_EQ(child->getHost(), &host);
    auto* late = new TracedNode("E");
    family.parent->addChild(late);
    EXPECT_EQ(late->getHost(), &host);
    auto* sibling = new TracedNode("S");
    family.parent->appendSibling(sibling);
    EXPECT_EQ(sibling->getHost(), &host);
    family.parent->setHost(nullptr);
    EXPECT_EQ(late->getHost(), nullptr);
    EXPECT_EQ(sibling->getHost(), nullptr);
}

} // namespace AM_GuiObject_test
