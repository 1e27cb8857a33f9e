// The console lock: password slots, the overlay following the lock-state
// values (and the panel's lock-now), the commands and their replies, and
// the factory restore deleted from its own click.
#include "tests/screens/setup_fixture.h"

#include "screens/setup/lock_logic.h"

using namespace setupfx;

class LockPage : public SetupTest {};

TEST_F(LockPage, PasswordSlots)
{
    struct Case {
        int slot;
        const char *text;
        const char *stored;  // what the slot holds after
        const char *popup;   // null = none
    } cases[] = {
        {0, "12345678", "12345678", nullptr},
        {0, "123456789", "12345678", "Password length must not exceed 8 characters."},
        {0, "a b", "12345678", "Password cannot contain spaces."},
        {1, "", "", nullptr},
        {3, "a long phrase with blanks", "a long phrase with blanks", nullptr},
        {4, "x", "x", nullptr},
    };
    open_system(SYSTEM_SLOT_LOCK);
    tap_label("CHANGE");
    for (const Case &c : cases) {
        password_entered(c.text, c.slot);
        EXPECT_STREQ(password_text(c.slot), c.stored) << c.slot << " " << c.text;
        if (c.popup) {
            EXPECT_NE(label(c.popup), nullptr) << c.text;
        }
        tk::advance(3100);
    }
    password_entered(nullptr, 0);
    EXPECT_STREQ(password_text(0), "12345678");
    EXPECT_NE(label("********"), nullptr);  // the box shows the stars
}

TEST_F(LockPage, ChangePasswordCommand)
{
    open_system(SYSTEM_SLOT_LOCK);
    tap_label("CHANGE");
    ASSERT_EQ(lock_dialog_mode(), 1);
    password_entered("old", 0);
    password_entered("new1", 1);
    password_entered("new2", 2);
    frames().clear();
    tap_label("Change Password");  // the dialog's button (the title is a label of the box)
    EXPECT_TRUE(sent(58).empty());
    EXPECT_NE(label("Passwords do not match. Please try again."), nullptr);
    tk::advance(3100);
    password_entered("new1", 2);
    tap_label("Change Password");
    ASSERT_EQ(sent(58).size(), 1u);
    EXPECT_EQ(sent(58)[0], "CMD=CHGPWD\nPWD=old\nNEWPWD=new1");

    // Success closes the dialog; failure does not.
    reply(58, "CMD=CHGPWD\nRESULT=FAIL");
    EXPECT_NE(label("CHANGE PASSWORD FAIL!"), nullptr);
    EXPECT_EQ(lock_dialog_mode(), 1);
    tk::advance(1600);
    system_reply_handlers_register();
    reply(58, "CMD=CHGPWD\nRESULT=OK");
    EXPECT_NE(label("CHANGE PASSWORD SUCCESS!"), nullptr);
    EXPECT_EQ(lock_dialog_mode(), 0);
    EXPECT_STREQ(password_text(1), "");
}

TEST(LockReplies, Table)
{
    struct Case {
        const char *cmd;
        bool has_result;
        const char *result;
        PasswordReplyAction action;
    } cases[] = {
        {"CHGPWD", true, "OK", REPLY_CHGPWD_OK},     {"CHGPWD", true, "FAIL", REPLY_CHGPWD_FAIL},
        {"CHGPWD", false, "", REPLY_CHGPWD_FAIL},    {"CHGLOCK", true, "OK", REPLY_SHOWS_NOTHING},
        {"CHGLOCK", true, "FAIL", REPLY_CHGLOCK_FAIL}, {"RESET", true, "OK", REPLY_RESET_OK},
        {"RESET", true, "FAIL", REPLY_SHOWS_NOTHING}, {"FORCELOCK", true, "FAIL", REPLY_SHOWS_NOTHING},
        {"SCENEKEYLOCK", true, "FAIL", REPLY_SHOWS_NOTHING},
    };
    for (const Case &c : cases)
        EXPECT_EQ(password_reply_action(c.cmd, c.has_result, c.result), c.action) << c.cmd << " " << c.result;
}

// Sequences of lock-state values and lock-now presses: the overlay exists
// exactly while the console reads locked, and a 0 always takes it away.
TEST_F(LockPage, OverlayFollowsLockState)
{
    struct Step {
        int value;  // -1: the panel's lock-now
        bool overlay;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    } cases[] = {
        {"lock and unlock", {{0, false}, {0x0100, true}, {1, true}, {0, false}}},
        {"lock-now refused", {{-1, true}, {0, false}}},
        {"lock-now confirmed", {{-1, true}, {1, true}, {0, false}}},
        {"lock-now while locked", {{1, true}, {-1, true}, {0, false}}},
    };
    for (const Case &c : cases) {
        lock_state_reset_for_tests();
        for (const Step &s : c.steps) {
            if (s.value < 0)
                force_lock();
            else
                lock_state_apply((uint16_t)s.value);
            EXPECT_EQ(lock_overlay_layer() != nullptr, s.overlay) << c.name << " after " << s.value;
            EXPECT_EQ(lock_is_active(), s.overlay) << c.name;
        }
    }
}

TEST_F(LockPage, LockNowAndUnlockCommands)
{
    open_system(SYSTEM_SLOT_LOCK);
    frames().clear();
    force_lock();
    ASSERT_EQ(sent(58).size(), 1u);
    EXPECT_EQ(sent(58)[0], "CMD=FORCELOCK\nLOCK=ON");
    EXPECT_EQ(sent(58)[0].size(), 21u);
    ASSERT_EQ(sent(6).size(), 1u);
    EXPECT_EQ(sent(6)[0], std::string("\x0c\xe6", 2));  // 3302
    frames().clear();
    force_lock();  // already shown: nothing more
    EXPECT_TRUE(frames().empty());

    // The overlay survives screen switches and hides them.
    lock_state_apply(1);
    screen_show(SCREEN_FADER_BANK, 0);
    screen_show(SCREEN_SYSTEM, -1);
    ASSERT_NE(lock_overlay_layer(), nullptr);
    EXPECT_EQ(lv_obj_get_style_bg_opa(lock_overlay_layer(), LV_PART_MAIN), LV_OPA_COVER);

    password_entered("secret", 4);
    frames().clear();
    tap_label("Unlock");
    ASSERT_EQ(sent(58).size(), 1u);
    EXPECT_EQ(sent(58)[0], "CMD=CHGLOCK\nPWD=secret\nLOCK=OFF");
    EXPECT_EQ(sent(6).size(), 1u);
    reply(58, "CMD=CHGLOCK\nRESULT=FAIL");
    EXPECT_NE(label("fail!"), nullptr);
    EXPECT_NE(lock_overlay_layer(), nullptr);
    lock_state_apply(0);
    EXPECT_EQ(lock_overlay_layer(), nullptr);

    // The Lock dialog sends its password and closes when the overlay comes.
    tk::advance(1600);  // the modal popup runs out
    tap_label("LOCK");
    ASSERT_EQ(lock_dialog_mode(), 2);
    password_entered("secret", 3);
    frames().clear();
    tap_label("Lock");
    ASSERT_EQ(sent(58).size(), 1u);
    EXPECT_EQ(sent(58)[0], "CMD=CHGLOCK\nPWD=secret\nLOCK=ON");
    lock_state_apply(1);
    EXPECT_EQ(lock_dialog_mode(), 0);
}

// RESTORE writes the guard value once and the dialog is gone; CANCEL and a
// click beside the dialog write nothing; a model without the guarded
// parameter ignores RESTORE.
TEST_F(LockPage, FactoryRestore)
{
    open_system(-1);
    struct Case {
        const char *press;  // button caption, or null for a click beside the box
        bool guarded;
        size_t writes;
    } cases[] = {{"RESTORE", true, 1}, {"CANCEL", true, 0}, {nullptr, true, 0}, {"RESTORE", false, 0}};
    static ModelDescriptor unguarded = korve_model;
    unguarded.guarded_cmd_id = 0;
    for (const Case &c : cases) {
        model_desc = c.guarded ? &korve_model : &unguarded;
        frames().clear();
        tap_label("RESET");
        ASSERT_NE(factory_reset_dialog_layer(), nullptr);
        if (c.press)
            tap_label(c.press);
        else
            ctl::tap(20, 980);
        EXPECT_EQ(factory_reset_dialog_layer(), nullptr);
        std::vector<std::pair<int, int>> w = writes();
        ASSERT_EQ(w.size(), c.writes);
        if (c.writes) {
            EXPECT_EQ(w[0], std::make_pair(56, (int)FACTORY_RESET_GUARD));
        }
    }
    model_desc = &korve_model;
    reply(58, "CMD=RESET\nRESULT=OK");
    EXPECT_NE(label("Factory settings restored successfully!\nThe device will restart automatically."), nullptr);
}
