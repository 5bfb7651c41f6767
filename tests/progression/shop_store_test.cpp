// The shop against the real game controller and save file (the other collaborators are the game
// controller's test doubles): the level tables, the wallet's counting routines with their sound,
// pulse and saves, and the store's entries going from locked to for sale, bought and equipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_controller_doubles.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/audio_fixture.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "progression/ShopController.h"
#include "ui/AbilityButtonController.h"
#include "ui/AbilityStateButtonController.h"
#include "ui/BuyButtonController.h"

namespace {

using namespace spine;

// Checks the shop's rules from its level tables up to the store's buttons, mostly with the real
// game controller writing a real save file. Build seeds a record, makes the shop with its eleven
// entries and launches the game controller; the tests then tap buttons or call the shop directly
// and let game time pass. Three things are compared throughout: the state in memory, the label on
// screen and the file. They may differ during a count or an equip, so when each one changes is
// part of what is tested. The plain table lookups need no scene at all.
TEST(ShopTables, LevelsAreTheThresholdsReachedAndThePastEndReadsAsTheLast) {
    ShopController shop;
    shop.levelExp = {0, 100, 250};
    shop.levelReward = {50, 75};
    const std::vector<std::pair<int, int>> levels = {{0, 1},   {99, 1},  {100, 2},
                                                     {249, 2}, {250, 3}, {1000, 3}};
    for (auto [exp, level] : levels) EXPECT_EQ(shop.GetLevelWithExp(exp), level) << exp;
    EXPECT_EQ(shop.GetLevelExp(1), 100);
    EXPECT_EQ(shop.GetLevelExp(3), 250) << "past the end: the cap";
    EXPECT_EQ(shop.GetMaxExp(), 250);
    EXPECT_EQ(shop.GetLevelReward(1), 75);
    EXPECT_EQ(shop.GetLevelReward(2), 0) << "a level-up the table does not pay";
    EXPECT_EQ(shop.GetLevelReward(-1), 0);
}

// A shop with eleven entries built as the scene builds them, the wallet label and the counting
// sound, beside a game controller that writes the save file.
class Store : public SpineTest {
protected:
    /// `hidden`: the store's window is already hidden when the game controller launches.
    void Build(const SerializableData& record, bool hidden = false) {
        // The record has to be in place before the launch below, which is when the game controller
        // reads it.
        Seed(record);
        eng::Object* root = world.CreateObject("Store");
        root->SetActive(false);  // settings first, then creation
        shop = root->AddComponent<ShopController>();
        source = root->AddComponent<eng::AudioSource>();
        source->SetClip(&countClip);
        // A looping clip plays until something stops it, so silence after a count proves that the
        // shop stopped the sound and not that the clip ran out.
        source->loop = true;
        // Ten prices serve eleven entries because ability 0 is the plain body and is not sold.
        // Ability i costs the price at i - 1, so ability 5 costs 500.
        shop->abilityPrices = {100, 200, 300, 400, 500, 650, 800, 1000, 1200, 1500};
        shop->levelExp = {0, 100, 250, 450, 700, 1000, 1400, 1900, 2500, 3200};
        shop->levelReward = {50, 75, 100, 125, 150, 200, 250, 300, 400};
        shop->starsText = wallet = world.CreateObject("Wallet", root)->AddComponent<eng::Text>();
        eng::Object* window = world.CreateObject("Window", root);
        for (int i = 0; i < 11; ++i) entries.push_back(Entry(window, i));
        // Entries are added in number order, since the shop's list is indexed by ability number.
        for (auto* e : entries) shop->abilities.emplace_back(e);
        buyButton = world.CreateObject("Buy", root)->AddComponent<BuyButtonController>();
        root->SetActive(true);
        // Hiding comes after creation but before the launch, so the entries exist and are inactive
        // when the saved ability is restored.
        if (hidden) window->SetActive(false);
        Cast cast;
        // Leaves out the shop double, so the game controller works with the real shop built above.
        cast.shop = false;
        Launch(cast);
        // The buttons look their collaborators up at creation, before this scene had made them.
        for (auto* e : entries) {
            e->stateButton->audioCont = audio;
            e->stateButton->UICont = ui;
        }
        buyButton->UICont = ui;
    }
    // Builds one store row. The tests use the row's stateButton, starsTag and newSign, which are
    // not assigned here, so the row finds them among these children; renaming or moving a child
    // breaks that.
    AbilityButtonController* Entry(eng::Object* root, int i) {
        eng::Object* o = world.CreateObject("Ability" + std::to_string(i), root);
        auto* entry = o->AddComponent<AbilityButtonController>();
        entry->abilityNumber = i;
        eng::Object* icon = world.CreateObject("Icon", o);
        icon->AddComponent<eng::UiImage>()->color = {0.2f, 0.4f, 0.6f, 1};
        world.CreateObject("Icon", icon)->AddComponent<eng::UiImage>();
        world.CreateObject("Text", world.CreateObject("Stars", o))->AddComponent<eng::Text>();
        world.CreateObject("New", o)->SetActive(false);
        eng::Object* state = world.CreateObject("State", o);
        state->AddComponent<eng::UiImage>();
        state->AddComponent<eng::Button>();
        auto* button = state->AddComponent<AbilityStateButtonController>();
        button->equipSound = button->deniedSound = {&countClip, "Count"};
        world.CreateObject("Label", state)->AddComponent<eng::Text>()->text = "Buy";
        world.CreateObject("Stroke", state)->AddComponent<eng::UiImage>();
        world.CreateObject("Text", world.CreateObject("Lock", state))->AddComponent<eng::Text>();
        world.CreateObject("Check", state);
        world.CreateObject("Description", state)->AddComponent<eng::Text>();
        return entry;
    }
    AbilityStateButtonController& Button(int i) { return *entries[static_cast<std::size_t>(i)]->stateButton; }
    int State(int i) { return Button(i).state; }
    // Counts the sounds in the doubles' call log since the test began. The log is not cleared, so
    // a later check has to compare with an earlier count.
    int Sounds() {
        int n = 0;
        for (const auto& c : calls) n += c == "audio.PlaySound";
        return n;
    }

    eng::AudioClip countClip = audiotest::Tone(0.5, 0.5f, "Count");
    ShopController* shop = nullptr;
    eng::AudioSource* source = nullptr;
    eng::Text* wallet = nullptr;
    std::vector<AbilityButtonController*> entries;
    BuyButtonController* buyButton = nullptr;
};

// Makes a save record from the initial values. In the owned list 2 means owned and 1 for sale;
// entries past the end of the list keep their initial value, which shows as locked. The list must
// not be longer than the record's own array.
SerializableData Record(int stars, std::vector<int> owned = {2, 1}, int active = 0) {
    SerializableData d = SaveAndLoad::GiveInitialValues();
    d.stars = stars;
    for (std::size_t i = 0; i < owned.size(); ++i) d.ownedAbilities[i] = owned[i];
    d.activeAbility = active;
    return d;
}

TEST_F(Store, TheEquippedAbilityIsRestoredAndSavedEvenWithTheStoreHiddenAtLaunch) {
    Build(Record(0, {2, 2, 1}, 1), true);
    // Take gives the number of file writes since the last Take and starts again from zero, so a
    // stray call changes what a later check sees.
    EXPECT_EQ(watch->Take(), 1);
    EXPECT_EQ(shop->activeAbility, 1);
    EXPECT_EQ(gc->data.activeAbility, 1);
    EXPECT_EQ(ability->activeAbility, 1) << "the ability selector has it too";
}

TEST_F(Store, AFreshLaunchEquipsThePlainBodyOnceShowsAbilityOneForSaleAndLocksTheRest) {
    Build(SaveAndLoad::GiveInitialValues());
    EXPECT_EQ(watch->Take(), 1) << "restoring the equipped ability writes the file once";
    EXPECT_EQ(shop->activeAbility, 0);
    EXPECT_EQ(wallet->text, "0");
    EXPECT_EQ(State(0), AbilityStateButtonController::kEquipped);
    EXPECT_EQ(State(1), AbilityStateButtonController::kForSale);
    EXPECT_TRUE(entries[1]->starsTag->activeSelf());
    EXPECT_EQ(entries[1]->starsTag->GetComponentInChildren<eng::Text>()->text, "100");
    for (int i = 2; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(State(i), AbilityStateButtonController::kLocked);
        // Ability i opens at level i, and the lock names that level. Ability 1 is for sale from
        // the start because a new player is already at level 1.
        EXPECT_EQ(Button(i).lockObject->GetComponentInChildren<eng::Text>(true)->text,
                  "Level " + std::to_string(i));
        EXPECT_FALSE(Button(i).button->interactable());
    }
    // A tap on a locked or the equipped entry does nothing.
    const std::size_t before = calls.size();
    Button(0).TaskOnClick();
    Button(3).TaskOnClick();
    Frames(2);
    // The log of calls to the doubles has not grown, so the two taps made no sound and reached no
    // other collaborator; the next check adds that nothing was saved.
    EXPECT_EQ(calls.size(), before);
    EXPECT_EQ(watch->Take(), 0);
}

struct CountCase {
    int amount;
    bool sound, pulse;
};
class StoreCount : public Store, public ::testing::WithParamInterface<CountCase> {};

// Runs one two-second count for each amount and checks its start, middle and end. The new total
// reaches the file once, when the count ends, and not while the label is still moving.
TEST_P(StoreCount, MoreThanNineStarsSoundAndMoreThanTenPulseAndEveryCountEndsSaved) {
    const CountCase c = GetParam();
    Build(Record(0));
    // Drops the write made by the launch, so the later numbers belong to the count alone.
    watch->Take();
    const eng::Vec3 home = wallet->transform().localPosition();
    shop->GiveStars(false, c.amount, 2);
    Frames(1);
    EXPECT_EQ(source->isPlaying(), c.sound);
    EXPECT_EQ(wallet->transform().localPosition() != home, c.pulse);
    GameSeconds(1);
    // Whole-number division matches a label that shows only complete stars: halfway to 9 is 4.5
    // and reads 4, halfway to 11 reads 5.
    EXPECT_EQ(wallet->text, std::to_string(c.amount / 2)) << "halfway through the count";
    EXPECT_EQ(watch->Take(), 0);
    GameSeconds(1.1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(wallet->text, std::to_string(c.amount));
    EXPECT_EQ(wallet->transform().localPosition(), home) << "the pulse stops at rest";
    EXPECT_EQ(watch->Take(), 1);
    EXPECT_EQ(watch->Read().stars, c.amount);
    EXPECT_EQ(watch->Read().totalStars, c.amount);
}

// The amounts sit on both sides of each limit: 9 triggers nothing, 10 only the sound, 11 the sound
// and the pulse. The last argument names the cases stars9, stars10 and stars11.
INSTANTIATE_TEST_SUITE_P(Thresholds, StoreCount,
                         ::testing::Values(CountCase{9, false, false}, CountCase{10, true, false},
                                           CountCase{11, true, true}),
                         [](const auto& info) { return "stars" + std::to_string(info.param.amount); });

TEST_F(Store, AChangeDuringACountIsSavedAtOnceAndTheLabelCatchesUpAtTheEnd) {
    Build(Record(20));
    watch->Take();
    shop->GiveStars(false, 50, 2);
    GameSeconds(0.5);
    shop->GiveStars(false, 100, 1);  // a challenge paid while the level reward counts
    EXPECT_EQ(watch->Take(), 1);
    // The file holds 20 + 50 + 100, including the 50 whose count is still running, so quitting now
    // would lose no stars. Only the label lags behind.
    EXPECT_EQ(watch->Read().stars, 170);
    EXPECT_LT(std::stoi(wallet->text), 170);
    GameSeconds(1.6);
    EXPECT_EQ(wallet->text, "170");
    // Both counts are over by now, yet they add just one more write between them.
    EXPECT_EQ(watch->Take(), 1);
}

TEST_F(Store, TheRunsRewardCountsWhenTheTableIsInPlaceAndADoubledRewardCountsItAgain) {
    Build(Record(10));
    shop->StartGame();
    shop->rewardStars = 30;
    // This routine waits until CanEnumerate is called, so the first second passes without the
    // wallet changing.
    gc->StartRoutine(shop->StartRewardStars());
    GameSeconds(1);
    EXPECT_EQ(shop->stars, 10) << "the game-over screen is not ready";
    watch->Take();
    shop->CanEnumerate();
    GameSeconds(2.1);
    EXPECT_EQ(shop->stars, 40);
    EXPECT_EQ(watch->Take(), 1);
    // Counting leaves rewardStars at 30, which is why running the count again adds the same
    // amount: 10 + 30 + 30 = 70.
    shop->StartRoutine(shop->EnumerateRewardStars());
    GameSeconds(2.1);
    EXPECT_EQ(shop->stars, 70);
    EXPECT_EQ(watch->Read().stars, 70);
    // The next run starts its reward from nothing.
    shop->StartGame();
    EXPECT_EQ(shop->rewardStars, 0);
    // Clearing this flag makes the next run's reward wait for its own game-over screen instead of
    // counting at once.
    EXPECT_FALSE(shop->canEnumerate);
}

TEST_F(Store, APurchaseWithExactlyThePriceSucceedsAndOneStarLessIsRefused) {
    Build(Record(99));
    eng::Object* shown = world.CreateObject("Wallet shown");
    // Gives the UI controller a wallet object to shake; canShakeStars stays false while the shake
    // runs.
    ui->stars = shown;
    Button(1).TaskOnClick();
    Frames(1);
    EXPECT_FALSE(buyButton->ability) << "no confirmation for a short wallet";
    EXPECT_EQ(Sounds(), 1) << "the refusal sound";
    EXPECT_FALSE(ui->canShakeStars) << "the wallet shakes";
    GameSeconds(0.5);
    EXPECT_TRUE(ui->canShakeStars);

    // A confirmation left open while the wallet dropped below the price buys nothing.
    shop->GiveStars(false, 1, 0);
    Button(1).TaskOnClick();
    ASSERT_EQ(buyButton->ability.get(), entries[1]);
    // The price is checked twice, when the entry is tapped and again on confirmation. Spending one
    // star in between leaves 99, so only the second check can refuse.
    shop->SpendMoney(1);
    buyButton->TaskOnClick();
    EXPECT_EQ(shop->stars, 99);
    EXPECT_FALSE(entries[1]->isOwned);
    EXPECT_EQ(State(1), AbilityStateButtonController::kForSale);

    shop->GiveStars(false, 1, 0);
    Button(1).TaskOnClick();
    ASSERT_EQ(buyButton->ability.get(), entries[1]);
    watch->Take();
    buyButton->TaskOnClick();
    EXPECT_EQ(shop->stars, 0) << "the wallet drops at once";
    EXPECT_EQ(watch->Read().stars, 0);
    // Payment and ownership are both on file right after the tap, before the wait that ends with
    // the ability equipped. Closing the game during that wait would not cost the player the
    // purchase.
    EXPECT_EQ(watch->Read().ownedAbilities[1], 2);
    GameSeconds(1.6);
    EXPECT_EQ(State(1), AbilityStateButtonController::kEquipped);
    // One ability is equipped at a time, so equipping the new one turns the previous one back to
    // owned.
    EXPECT_EQ(State(0), AbilityStateButtonController::kOwned);
    EXPECT_EQ(watch->Read().activeAbility, 1);
    EXPECT_FALSE(entries[1]->starsTag->activeSelf());
}

TEST_F(Store, BuyingFiveWhileThreeIsEquippedEquipsFiveAndOffersThreeAgain) {
    // Abilities 0, 1 and 3 are owned, 2, 4 and 5 are for sale and 3 is equipped. The 600 stars
    // cover ability 5 at 500 and leave 100.
    Build(Record(600, {2, 2, 1, 2, 1, 1}, 3));
    EXPECT_EQ(State(3), AbilityStateButtonController::kEquipped);
    Button(5).TaskOnClick();
    buyButton->TaskOnClick();
    EXPECT_EQ(shop->stars, 100);
    GameSeconds(1.6);
    EXPECT_EQ(shop->activeAbility, 5);
    EXPECT_EQ(State(5), AbilityStateButtonController::kEquipped);
    EXPECT_EQ(State(3), AbilityStateButtonController::kOwned);
    EXPECT_EQ(Button(3).label->text, "Equip");
    const SerializableData saved = watch->Read();
    EXPECT_EQ(saved.ownedAbilities[5], 2);
    EXPECT_EQ(saved.activeAbility, 5);
    // "Equip" on three: back to three at once, with its sound instead of the click.
    const int sounds = Sounds();
    Button(3).TaskOnClick();
    // Exactly one more sound is expected; a click played along with the equip sound would make it
    // two.
    EXPECT_EQ(Sounds(), sounds + 1);
    EXPECT_EQ(State(3), AbilityStateButtonController::kEquipped);
    EXPECT_EQ(State(5), AbilityStateButtonController::kOwned);
    EXPECT_EQ(watch->Read().activeAbility, 3);
}

TEST_F(Store, ALevelUpPutsItsAbilityOnSaleAndItsNewSignGoesWhenTheShopCloses) {
    Build(Record(0));
    shop->UnlockAbility(4);
    // Unlocking changes the entry's state but does not show its sign; SetNewSigns does that as a
    // separate step.
    EXPECT_EQ(State(4), AbilityStateButtonController::kForSale);
    EXPECT_TRUE(Button(4).button->interactable());
    shop->SetNewSigns(true, 4);
    EXPECT_TRUE(entries[4]->newSign->activeSelf());
    // With false, the number -1 names no single entry and the signs of all entries are cleared.
    shop->SetNewSigns(false, -1);
    for (auto* e : entries) EXPECT_FALSE(e->newSign->activeSelf());
}

TEST_F(Store, TheEquippedPreviewTakesTheAbilitysLookColoursAndShadow) {
    Build(Record(0));
    // One colour per ability, indexed by ability number, with a different red part in each so that
    // a wrong index shows up.
    for (int i = 0; i < 11; ++i) shop->trailColors.push_back({0.1f * static_cast<float>(i), 0.5f, 0.5f, 1});
    eng::Object* preview = world.CreateObject("Preview");
    shop->abilityTrail = world.CreateObject("Trail", preview)->AddComponent<eng::TrailRenderer>();
    shop->light = world.CreateObject("Light", preview)->AddComponent<eng::UiImage>();
    shop->activeAbilityImage = world.CreateObject("Icon", preview)->AddComponent<eng::UiImage>();
    shop->extraTrails = world.CreateObject("Extra", preview);
    auto* extra = world.CreateObject("One", shop->extraTrails.get())->AddComponent<eng::TrailRenderer>();
    shop->shadowParticles = world.CreateObject("Shadow", preview);
    auto* smoke =
        world.CreateObject("Smoke", shop->shadowParticles.get())->AddComponent<eng::ParticleSystem>();
    // With automatic play off, smoke seen playing in the shadow case must have been started by
    // Equipped.
    smoke->playOnAwake = false;
    struct Case {
        int ability;
        eng::Color trail, extra;
        float width;
        bool shadow;
    };
    const eng::Color red{1, 0, 0, 1}, clear = eng::Color::Clear();
    // The order matters, because each case must also undo the one before. Ability 9 clears the red
    // extra trails left by 4, and 2 comes last to show that the shadow goes off and a coloured
    // trail returns. Ability 1 is the one with the narrow trail, 5 instead of 10.
    for (Case c :
         {Case{1, shop->trailColors[1], clear, 5, false}, Case{4, shop->trailColors[4], red, 10, false},
          Case{9, clear, clear, 10, true}, Case{2, shop->trailColors[2], clear, 10, false}}) {
        SCOPED_TRACE(c.ability);
        const eng::Color light{0.3f, 0.2f, 0.1f, 1};
        // No frame passes before the checks, so the whole look must be applied before the routine
        // first waits. Equipped does not ask about ownership either: 4 and 9 are locked in this
        // record and still end up equipped.
        shop->StartRoutine(
            shop->Equipped(c.ability, {nullptr, "look" + std::to_string(c.ability)}, light, false));
        EXPECT_EQ(shop->activeAbilityImage->sprite.name, "look" + std::to_string(c.ability));
        EXPECT_EQ(shop->light->color, light);
        EXPECT_EQ(shop->abilityTrail->startColor, c.trail);
        EXPECT_EQ(shop->abilityTrail->endColor, c.trail);
        EXPECT_EQ(shop->abilityTrail->startWidth, c.width);
        EXPECT_EQ(extra->startColor, c.extra);
        EXPECT_EQ(shop->shadowParticles->activeSelf(), c.shadow);
        if (c.shadow) {
            EXPECT_TRUE(smoke->isPlaying());
        }
        EXPECT_EQ(State(c.ability), AbilityStateButtonController::kEquipped);
    }
}

}  // namespace
