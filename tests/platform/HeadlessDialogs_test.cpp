// The headless menu presenter, text prompt, save form and question that
// tests script, and the UTF-8 cut they share.

#include "platform/HeadlessMenuPresenter.h"
#include "platform/HeadlessSaveForm.h"
#include "platform/HeadlessTextPrompt.h"
#include "platform/HeadlessThreeWayQuestion.h"
#include "platform/Utf8Limit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace HeadlessDialogs_test {

using namespace platform;

namespace {

// Builds a choosable entry with only text, id and enabled set; the kind keeps MenuEntry's default,
// which the description and the scripted choices below treat as an ordinary item.
MenuEntry item(const std::string& text, uint32_t id, bool enabled = true)
{
    MenuEntry entry;
    entry.text = text;
    entry.id = id;
    entry.enabled = enabled;
    return entry;
}

// The top level holds two choosable items, Knob 1 (id 1) and the checked MidiLearn (id 2), split
// by a separator and followed by the Parameters submenu. So chooseNth counts only those two:
// chooseNth(2) answers 2 and chooseNth(3) matches nothing. The submenu holds Cutoff (id 4), a
// separator and the disabled Locked (id 5). The same separator value is pushed at both levels.
PopupMenu sampleMenu()
{
    PopupMenu menu;
    menu.entries.push_back(item("Knob 1", 1));
    MenuEntry separator;
    separator.kind = MenuEntry::Kind::kSeparator;
    menu.entries.push_back(separator);
    MenuEntry learn = item("MidiLearn", 2);
    learn.checkable = true;
    learn.checked = true;
    menu.entries.push_back(learn);
    MenuEntry sub;
    sub.kind = MenuEntry::Kind::kSubmenu;
    sub.text = "Parameters";
    sub.children.push_back(item("Cutoff", 4));
    sub.children.push_back(separator);
    sub.children.push_back(item("Locked", 5, false));
    menu.entries.push_back(sub);
    return menu;
}

// Records every menuClosed call so a test can check that the client heard exactly one answer, not
// just the last one.
struct MenuAnswers : MenuClient {
    void menuClosed(uint32_t chosen) override { answers.push_back(chosen); }
    std::vector<uint32_t> answers;
};

// Opens the menu and answers what its client was told (the scripted menus
// answer before open returns).
uint32_t show(HeadlessMenuPresenter& menus, const PopupMenu& menu, int x, int y)
{
    // The client lives only for this call, so the helper suits only menus that answer before open
    // returns, never a held one.
    MenuAnswers client;
    EXPECT_TRUE(menus.open(menu, x, y, &client));
    EXPECT_EQ(client.answers.size(), 1u);
    // Falling back to kNoMenuChoice keeps the return value defined after the size check above has
    // already failed.
    return client.answers.empty() ? kNoMenuChoice : client.answers.front();
}

} // namespace

TEST(HeadlessMenuPresenterTest, DescribesTheTreeWithChecksSeparatorsAndSubmenus)
{
    // Separators print as "-", a checked checkable entry gets "[x] ", a submenu gets "> " with its
    // children indented two spaces, and disabled entries end in " (disabled)".
    EXPECT_EQ(describeMenu(sampleMenu()), "Knob 1\n"
                                          "-\n"
                                          "[x] MidiLearn\n"
                                          "> Parameters\n"
                                          "  Cutoff\n"
                                          "  -\n"
                                          "  Locked (disabled)\n");
}

// Each open takes the oldest scripted choice: the path gives 4, the second top item gives 2, id 1
// gives 1, dismiss gives none, and a fifth open with nothing left is dismissed. All four scripts
// found their entry, so none is unmatched. Every open is recorded with its position.
TEST(HeadlessMenuPresenterTest, AnswersTheScriptedChoicesInOrder)
{
    HeadlessMenuPresenter menus;
    menus.choosePath({"Parameters", "Cutoff"});
    menus.chooseNth(2);
    menus.chooseId(1);
    menus.dismiss();
    const PopupMenu menu = sampleMenu();
    EXPECT_EQ(show(menus, menu, 10, 20), 4u);
    EXPECT_EQ(show(menus, menu, 0, 0), 2u);
    EXPECT_EQ(show(menus, menu, 0, 0), 1u);
    EXPECT_EQ(show(menus, menu, 0, 0), kNoMenuChoice);
    // Nothing scripted: dismissed.
    EXPECT_EQ(show(menus, menu, 0, 0), kNoMenuChoice);
    EXPECT_EQ(menus.unmatchedChoices(), 0);
    ASSERT_EQ(menus.shown().size(), 5u);
    EXPECT_EQ(menus.shown()[0].x, 10);
    EXPECT_EQ(menus.shown()[0].y, 20);
}

// A held menu stays up, refuses a second menu, and tells its client once,
// when the test answers it; closed, it tells nothing.
TEST(HeadlessMenuPresenterTest, AHeldMenuStaysUpUntilAnswered)
{
    HeadlessMenuPresenter menus;
    // Each hold applies to one later open. The second hold keeps the menu from the reopen below up
    // as well, so that close can be checked.
    menus.hold();
    menus.hold();
    const PopupMenu menu = sampleMenu();
    MenuAnswers client;
    ASSERT_TRUE(menus.open(menu, 0, 0, &client));
    EXPECT_TRUE(menus.isOpen());
    EXPECT_TRUE(client.answers.empty());
    MenuAnswers other;
    // While a held menu is up a second open is refused, and its client is never told anything.
    EXPECT_FALSE(menus.open(menu, 0, 0, &other));
    EXPECT_TRUE(menus.answerHeld(2));
    // Once the held menu has been answered, nothing is held, so a further answer is refused.
    EXPECT_FALSE(menus.answerHeld(1));
    EXPECT_EQ(client.answers, std::vector<uint32_t>{2});
    EXPECT_TRUE(other.answers.empty());

    ASSERT_TRUE(menus.open(menu, 0, 0, &client));
    // Closing a held menu tells its client nothing, so the client still has only the single
    // earlier answer.
    menus.close();
    EXPECT_FALSE(menus.isOpen());
    EXPECT_EQ(client.answers.size(), 1u);
    // Only the two accepted opens are recorded; the refused one is not.
    EXPECT_EQ(menus.shown().size(), 2u);
}

// Each script fails to match, answers no choice and adds one to unmatchedChoices. They fail
// because of a disabled item, a submenu entry that is not itself choosable, an absent id, and a
// position past the two top-level items.
TEST(HeadlessMenuPresenterTest, ChoicesOfNothingChoosableAnswerNoChoice)
{
    HeadlessMenuPresenter menus;
    menus.choosePath({"Parameters", "Locked"}); // disabled
    menus.choosePath({"Parameters"});           // a submenu entry
    menus.chooseId(99);                         // no such item
    menus.chooseNth(3);                         // only two items at the top
    const PopupMenu menu = sampleMenu();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(show(menus, menu, 0, 0), kNoMenuChoice) << i;
    }
    EXPECT_EQ(menus.unmatchedChoices(), 4);
}

namespace {

// Keeps every accepted text and counts cancels, so a test can tell a silent close from a cancel.
struct PromptAnswers : TextPromptClient {
    void textPromptAccepted(const std::string& text) override { accepted.push_back(text); }
    void textPromptCancelled() override { ++cancelled; }
    std::vector<std::string> accepted;
    int cancelled = 0;
};

} // namespace

// The prompt opens with its initial text treated as selected, so the first typing replaces "old
// name" and later typing appends to it. The last request field is the byte limit.
TEST(HeadlessTextPromptTest, TypingReplacesTheSelectedTextThenAppends)
{
    HeadlessTextPrompt prompt;
    PromptAnswers answers;
    ASSERT_TRUE(prompt.open({"old name", false, {}, 31}, &answers));
    prompt.type("ab");
    prompt.type("c");
    // On a single-line prompt Return accepts the text and closes the prompt.
    prompt.pressReturn();
    EXPECT_FALSE(prompt.isOpen());
    EXPECT_EQ(answers.accepted, std::vector<std::string>{"abc"});
    // Keys after the prompt closed go nowhere.
    prompt.type("x");
    prompt.pressReturn();
    EXPECT_EQ(answers.accepted.size(), 1u);
}

TEST(HeadlessTextPromptTest, SingleLineDropsLineBreaksAndMultiLineKeepsThem)
{
    HeadlessTextPrompt prompt;
    PromptAnswers answers;
    // A single-line prompt drops both \n and \r, so "a\nb\r\nc" is accepted as "abc".
    prompt.open({"", false, {}, 100}, &answers);
    prompt.type("a\nb\r\nc");
    prompt.pressReturn();
    prompt.open({"", true, {}, 100}, &answers);
    prompt.type("a");
    // In a multi-line prompt Return inserts a line break instead of accepting, so only pressOk
    // delivers "a\nb".
    prompt.pressReturn();
    prompt.type("b");
    prompt.pressOk();
    EXPECT_EQ(answers.accepted, (std::vector<std::string>{"abc", "a\nb"}));
}

TEST(HeadlessTextPromptTest, TypingStopsAtTheLimitBeforeASplitCharacter)
{
    HeadlessTextPrompt prompt;
    PromptAnswers answers;
    prompt.open({"", false, {}, 4}, &answers);
    // The text takes 6 bytes against a limit of 4. "ab" plus the first é fills exactly 4 bytes,
    // and the second é is dropped whole rather than cut in half.
    prompt.type("ab\xC3\xA9\xC3\xA9"); // "abéé": the second é would not fit whole
    EXPECT_EQ(prompt.text(), "ab\xC3\xA9");
}

TEST(HeadlessTextPromptTest, EscapeCancelsAndAnOpenPromptIsReplacedWithoutAnAnswer)
{
    HeadlessTextPrompt prompt;
    PromptAnswers first;
    PromptAnswers second;
    prompt.open({"one", false, {}, 31}, &first);
    // Opening over an open prompt replaces it without telling the first client anything. Both
    // requests are still recorded.
    prompt.open({"two", false, {}, 31}, &second);
    prompt.pressEscape();
    EXPECT_TRUE(first.accepted.empty());
    EXPECT_EQ(first.cancelled, 0);
    EXPECT_EQ(second.cancelled, 1);
    EXPECT_EQ(prompt.requests().size(), 2u);
}

namespace {

// Decides inside the accept callback whether the form closes. With closeOnSave false it calls
// showError instead, which keeps the form open and sets its error text.
struct FormAnswers : SaveFormClient {
    explicit FormAnswers(SaveForm& form, bool closeOnSave) : form_(form), close_(closeOnSave) {}
    void saveFormAccepted(const SaveFormFields& fields) override
    {
        saved.push_back(fields);
        if (close_) {
            form_.close();
        } else {
            form_.showError("name taken");
        }
    }
    void saveFormCancelled() override { ++cancelled; }
    SaveForm& form_;
    bool close_;
    std::vector<SaveFormFields> saved;
    int cancelled = 0;
};

} // namespace

TEST(HeadlessSaveFormTest, SaveHandsTheFieldsOverAndTheClientDecidesWhetherItCloses)
{
    HeadlessSaveForm form;
    FormAnswers keepOpen(form, false);
    SaveFormLimits limits;
    limits.name = 5;
    // The name limit of 5 bytes is applied when the fields are handed over, so "Bright Pad"
    // arrives as "Brigh". Author keeps its opening value because it was never set.
    form.open({"untitled", "me", "", ""}, limits, &keepOpen);
    form.setField(HeadlessSaveForm::Field::kName, "Bright Pad");
    form.setField(HeadlessSaveForm::Field::kUsage, "mod wheel");
    form.pressSave();
    ASSERT_EQ(keepOpen.saved.size(), 1u);
    EXPECT_EQ(keepOpen.saved[0].name, "Brigh"); // cut to the limit
    EXPECT_EQ(keepOpen.saved[0].author, "me");
    EXPECT_EQ(keepOpen.saved[0].usage, "mod wheel");
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(form.error(), "name taken");

    // Cancel closes the form and reports it even while an error is shown.
    form.pressCancel();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(keepOpen.cancelled, 1);

    FormAnswers closing(form, true);
    // The client closes the form from inside saveFormAccepted. This closing counts as no cancel.
    form.open({"x", "", "", ""}, {}, &closing);
    form.pressSave();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(closing.cancelled, 0);
}

namespace {

struct QuestionAnswers : ThreeWayQuestionClient {
    // Records each answer so a test can check that exactly one arrived.
    void questionAnswered(QuestionAnswer answer) override { answers.push_back(answer); }
    std::vector<QuestionAnswer> answers;
};

// Asks and answers what the client was told (scripted questions answer
// before ask returns).
QuestionAnswer ask(HeadlessThreeWayQuestion& question, const QuestionText& text)
{
    // The client is local, so this helper suits only questions that answer before ask returns.
    QuestionAnswers client;
    EXPECT_TRUE(question.ask(text, &client));
    EXPECT_EQ(client.answers.size(), 1u);
    // The fallback only keeps the return value defined after the size check above has failed.
    return client.answers.empty() ? QuestionAnswer::kAccept : client.answers.front();
}

} // namespace

TEST(HeadlessThreeWayQuestionTest, ButtonsAnswerThemselvesAndEverythingElseIsCancel)
{
    // Scripted answers are taken in order. A button press answers its own value, closing the
    // window answers kCancel, and with nothing left ask also answers kCancel. All five questions
    // are recorded.
    HeadlessThreeWayQuestion question;
    question.answer(QuestionAnswer::kAccept);
    question.answer(QuestionAnswer::kOther);
    question.answer(QuestionAnswer::kCancel);
    question.closeWindow();
    const QuestionText text{"Preset exists", "Pad", "Backup + Save", "Cancel", "Overwrite"};
    EXPECT_EQ(ask(question, text), QuestionAnswer::kAccept);
    EXPECT_EQ(ask(question, text), QuestionAnswer::kOther);
    EXPECT_EQ(ask(question, text), QuestionAnswer::kCancel);
    EXPECT_EQ(ask(question, text), QuestionAnswer::kCancel);
    EXPECT_EQ(ask(question, text), QuestionAnswer::kCancel); // nothing scripted
    EXPECT_EQ(question.asked().size(), 5u);
}

// A held question stays open, refuses a second one, and answers its client
// once when the test answers; closed, it tells nothing.
TEST(HeadlessThreeWayQuestionTest, AHeldQuestionAnswersWhenTheTestDoes)
{
    HeadlessThreeWayQuestion question;
    question.hold();
    // As with menus, each hold covers one later ask; the second hold keeps the question asked at
    // the reask open until it is closed.
    question.hold();
    const QuestionText text{"Preset exists", "Pad", "Backup + Save", "Cancel", "Overwrite"};
    QuestionAnswers client;
    ASSERT_TRUE(question.ask(text, &client));
    EXPECT_TRUE(question.isAsking());
    QuestionAnswers other;
    EXPECT_FALSE(question.ask(text, &other));
    EXPECT_TRUE(question.answerHeld(QuestionAnswer::kOther));
    // After the held question has been answered, nothing is held, so a second answer is refused.
    EXPECT_FALSE(question.answerHeld(QuestionAnswer::kAccept));
    EXPECT_EQ(client.answers, std::vector<QuestionAnswer>{QuestionAnswer::kOther});
    ASSERT_TRUE(question.ask(text, &client));
    // Closing a held question tells its client nothing.
    question.close();
    EXPECT_FALSE(question.isAsking());
    EXPECT_EQ(client.answers.size(), 1u);
    EXPECT_TRUE(other.answers.empty());
}

TEST(Utf8LimitTest, CopiesAreCutBeforeASplitCharacterAndAlwaysTerminated)
{
    // The bytes value includes the terminator, and whole reports whether all of text fitted. For
    // example, "abcd" in 4 bytes keeps "abc". "a" plus é in 3 bytes keeps only "a", since é would
    // be split. €€ (6 bytes) in 5 keeps one € (3 bytes plus the terminator).
    struct Case {
        std::string text;
        size_t bytes;
        std::string expected;
        bool whole;
    };
    const Case cases[] = {
        {"abc", 4, "abc", true},
        {"abcd", 4, "abc", false},
        {"a\xC3\xA9", 3, "a", false},                           // é needs two bytes
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC", false}, // €€
        {"", 1, "", true},
    };
    for (const Case& c : cases) {
        char buffer[16];
        // Prefilling with 'x' makes any byte the copy leaves unwritten, including a missing
        // terminator, show up in the compared string.
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        EXPECT_EQ(copyUtf8Bounded(c.text, buffer, c.bytes), c.whole) << c.text;
        EXPECT_EQ(std::string(buffer), c.expected) << c.text;
    }
    char untouched = 'x';
    // With a capacity of 0 nothing is written, not even a terminator, and the copy reports that
    // the text did not fit.
    EXPECT_FALSE(copyUtf8Bounded("a", &untouched, 0));
    EXPECT_EQ(untouched, 'x');
}

} // namespace HeadlessDialogs_test
