// The challenge texts as a player reads them: the shipped lines describe every catalogue entry
// with its numbers filled in, and each fits every line box of the menu's window, the pause panel
// and the game-over strip on a phone's screen, with the longest count a cumulative one can show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_world.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/ChallengeTextController.h"

namespace {

using board_test::BoardWorld;

// Every entry's text, and the same with the count that its line can show at most.
std::vector<std::string> AllTexts(const ChallengeController& board, const std::string& remainingFormat) {
    std::vector<std::string> out;
    for (int d = 0; d < 3; ++d)
        for (int n = 0; const ChallengeRow* row = board.Row(d, n); ++n) {
            Challenge c;
            c.challengeText = board.TextOf(d, n);
            out.push_back(c.challengeText);
            if (row->cumulative) {
                c.isOneRun = false;
                c.goalData = row->amount;
                out.push_back(ChallengeTextController::LineText(c, remainingFormat));
            }
        }
    return out;
}

TEST(ChallengeTexts, EveryEntryHasItsOwnLineWithItsNumbersFilledIn) {
    BoardWorld b;
    ASSERT_GE(b.board->lines.size(), 74u);
    for (int d = 0; d < 3; ++d)
        for (int n = 0; const ChallengeRow* row = b.board->Row(d, n); ++n) {
            SCOPED_TRACE(std::to_string(d) + "/" + std::to_string(n));
            const std::string text = b.board->TextOf(d, n);
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(text.find('{'), std::string::npos) << text;
            // A count of one reads "once" or "a combo".
            if (ChallengeRow::TakesAmount(row->tracker) && row->amount != 1) {
                EXPECT_NE(text.find(std::to_string(row->amount)), std::string::npos) << text;
            }
            if (row->tracker == ChallengeTracker::MakeCombo) {
                EXPECT_NE(text.find(std::to_string(row->comboMult)), std::string::npos) << text;
            }
            if (ChallengeRow::NamesEnemy(row->tracker)) {
                const std::string& enemies = b.board->enemyNames[static_cast<std::size_t>(row->enemyIndex)];
                EXPECT_NE(text.find(enemies), std::string::npos) << text;
            }
        }
}

TEST(ChallengeTexts, EveryTextFitsEveryLineBoxOnAPhone) {
    BoardWorld b;
    eng::Object* canvas = b.w.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    canvas->AddComponent<eng::RectTransform>();
    std::vector<eng::Text*> boxes;
    for (const char* name : {"ChallengeWindowLines", "ChallengePauseLines", "ChallengeResults"}) {
        const eng::Template* t = b.w.resources().Get<eng::Template>(name);
        ASSERT_NE(t, nullptr) << name;
        eng::Object* o = b.w.Instantiate(*t, canvas);
        auto* group = o->GetComponent<ChallengeTextController>();
        ASSERT_NE(group, nullptr);
        for (int s = 0; s < 3; ++s) boxes.push_back(group->Label(s));
    }
    const std::vector<std::string> texts = AllTexts(*b.board, ChallengeTextController().remainingFormat);
    // A 19.5:9 phone; the canvas is scaled by height, so one canvas unit is one pixel here.
    constexpr int kWidth = 2340, kHeight = 1080;
    for (eng::Text* box : boxes) {
        ASSERT_NE(box, nullptr);
        const eng::Vec2 size = box->GetComponent<eng::RectTransform>()->size();
        for (const std::string& text : texts) {
            SCOPED_TRACE(box->object().parent()->parent()->name() + "/" + box->object().parent()->name() +
                         ": " + text);
            box->text = text;
            eng::DrawList list;
            eng::Renderer::Of(b.w).Collect(b.w, nullptr, kWidth, kHeight, list);
            ASSERT_NE(box->image(), nullptr);
            EXPECT_LE(box->image()->width, size.x + 1);
            EXPECT_LE(box->image()->height, size.y + 1);
            EXPECT_GE(box->renderedPixelSize(), 20) << "too small to read on a phone";
            EXPECT_LE(box->renderedLines().size(), 3u);
        }
    }
}

}  // namespace
