/*
 * Tests signing in and out from the address check to the restart box. The plain tests call the
 * format and account-line functions directly; the dialog tests serve replies by route, type into
 * the fields, call the dialog's handlers and step the world until a box or callback turns up.
 * Dialog and message box are single shared instances, so one box object shows successive messages.
 * Where nothing is expected to happen, a test steps some extra frames before it looks.
 */
#include "ui/frontend/login_dialog.h"
#include "backend/sdk/authentication.h"
#include "backend/sdk_fixture.h"
#include "engine/storage/credentials.h"
#include "engine/widgets/button.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/text.h"
#include "support/pointers.h"
#include "ui/frontend/email_format.h"
#include "ui/menus/kit/message_boxes.h"

namespace kestrelfall {
namespace {

TEST(EmailFormatTest, TakesAddressesTheBackendCanMailAndRefusesTheRest) {
    // The domain with the two escaped bytes is split into two literals because a hex escape takes
    // in every hex digit that follows: unsplit, the "c" of "cher" would become part of the second
    // escape. The last entry shows that a label may end in a hyphen, while "ana@-x.com" below may
    // not start with one.
    for (const char* valid : {"a1@b.co", "first.last+tag@example.com", "ANA@EXAMPLE.COM", "o'neil@mail.example.org",
                              "\"odd name\"@example.com", "\"a@b\"@example.com", "ana@[10.0.0.1]",
                              "ana@b\xC3\xBC"
                              "cher.de",
                              "ana@a-.example.com"}) {
        EXPECT_TRUE(IsValidEmailFormat(valid)) << valid;
    }
    // Most entries differ from a valid address in one detail. The trailing line break is there
    // because a pattern's end anchor can match just before a final newline. In the last entry the
    // backslash escapes the second quote, so the quoted part never closes.
    for (const char* invalid : {"",
                                "   ",
                                "ana",
                                "ana@",
                                "@example.com",
                                ".ana@x.com",
                                "ana.@x.com",
                                "a..b@x.com",
                                "_a@x.com",
                                "ana@x",
                                "ana@x.c",
                                "ana@-x.com",
                                "ana@x..com",
                                "an a@x.com",
                                "ana@x.com ",
                                "ana@x.abcdefghijklmnopqrstuvwxy",
                                "ana@[1.2.3]",
                                "ana@[1.2.3.4444]",
                                "ana\n@x.com",
                                "ana@x.com\n",
                                "\"\"@x.com",
                                "\"ab\\\"@x.com"}) {
        EXPECT_FALSE(IsValidEmailFormat(invalid)) << invalid;
    }
    // The same non-ASCII domain that passed above, in the ASCII form that DNS uses.
    EXPECT_EQ(AsciiDomain("b\xC3\xBC"
                          "cher.de"),
              "xn--bcher-kva.de");
}

TEST(LoginSettingsTest, TheAccountLineHidesAllButThreeLettersOfALongerName) {
    // The mask has three stars whatever the length, so "anabelle" and "anab" give the same line,
    // while "ana" has nothing left to hide. A guest's line leaves out the address even when one is
    // given, and text without an at sign is shown whole.
    const struct {
        bool isGuest;
        const char* email;
        const char* line;
    } cases[] = {
        {true, "anabelle@example.com", "Guest (000-012-345)"},
        {false, "anabelle@example.com", "ana***@example.com (000-012-345)"},
        {false, "anab@example.com", "ana***@example.com (000-012-345)"},
        {false, "ana@example.com", "ana@example.com (000-012-345)"},
        {false, "no address", "no address (000-012-345)"},
    };
    for (const auto& [isGuest, email, line] : cases) {
        EXPECT_EQ(LoginSettingPanelController::AccountLine(isGuest, email, "000-012-345"), line);
    }
}

class LoginDialogTest : public support::SdkTest {
protected:
    // Steps once after fetching the dialog, so it has been through a frame before a test shows it.
    LoginDialogTest() {
        dialog = LoginDialog::instance();
        world.Step();
    }

    // Raises the change event itself, and passes the text read back from the field instead of the
    // argument, so listeners get what the field really holds.
    void Type(engine::InputField& field, const std::string& text) {
        field.setText(text);
        field.onValueChanged.Raise(field.text());
    }

    /// Answers the box that is up, once it has come in and takes presses, and says what it was.
    std::string Answer(MessageBoxResult result) {
        MessageBox_Standard& box = *MessageBox_Standard::instance();
        StepUntil([&] { return box.viewState() == ViewState::Ready && !box.isLocked(); });
        // Read before the click, because afterwards the same box may already show another message.
        // The wait below tells the two apart by this text, so a follow-up with identical wording
        // would go unnoticed until the box closes.
        const std::string shown = ShownBox();
        // Any result other than Yes or No presses the Ok button.
        const auto button = result == MessageBoxResult::Yes  ? box.buttonYes
                            : result == MessageBoxResult::No ? box.buttonNo
                                                             : box.buttonOk;
        support::Click(world, *button);
        // Closed, or showing what came next.
        StepUntil([&] { return box.viewState() == ViewState::Closed || ShownBox() != shown; });
        return shown;
    }

    LoginDialog* dialog = nullptr;
};

TEST_F(LoginDialogTest, SignsInByMailedCodeAndThenAsksToStartAgain) {
    ASSERT_NE(dialog, nullptr);
    backend.Serve("Client/RequestToken", 200, R"({"Token":"login-token-1"})");
    backend.Serve("Client/LoginWithToken", 200, R"({"AccountId":1000000042,"SessionTicket":"t","Token":"next"})");
    // Empty until the callback runs, which is what the wait further down looks for.
    std::optional<int> signedIn;
    dialog->ShowLogin([&](const LoginResponse& response) { signedIn = response.AccountId; }, false);
    world.Step(20);
    EXPECT_EQ(dialog->titleLabel->text(), "Sign in");
    EXPECT_TRUE(dialog->closeButton->activeSelf());
    EXPECT_FALSE(dialog->failedOTPMode->activeSelf());
    // The dialog has one login button per mode, and loginButton points at the one in use, so the
    // checks below go through it.
    EXPECT_EQ(dialog->loginButton.get(), dialog->loginButtonSignIn.get());
    EXPECT_FALSE(dialog->requestOtpButton->interactable);
    EXPECT_FALSE(dialog->loginButton->interactable);

    // The dialog drops the line break, which makes the address valid and enables the code request.
    Type(*dialog->emailInputField, "ana@exam\nple.com");
    EXPECT_EQ(dialog->emailInputField->text(), "ana@example.com");
    EXPECT_TRUE(dialog->requestOtpButton->interactable);
    // The address is already valid here, so the code's length alone decides: five digits leave the
    // button off, six turn it on.
    Type(*dialog->otpInputField, "12345");
    EXPECT_FALSE(dialog->loginButton->interactable);
    Type(*dialog->otpInputField, "123456");
    EXPECT_TRUE(dialog->loginButton->interactable);

    dialog->OnSendOTP();
    StepUntil([&] { return !ShownBox().empty(); });
    EXPECT_EQ(Answer(MessageBoxResult::Ok),
              "Request OTP|An OTP code is being sent to your email, please retrieve the code and fill in OTP field.");
    EXPECT_EQ(backend.ReceivedOn("Client/RequestEmailOTP").size(), 1u);

    // Signing in takes two requests: the first trades address and code for a token, the second
    // trades that token for the account.
    dialog->OnLogin();
    StepUntil([&] { return signedIn.has_value(); });
    EXPECT_EQ(*signedIn, 1000000042);
    // The restart box comes up separately from the callback, so it gets a wait of its own.
    StepUntil([&] { return !ShownBox().empty(); });
    EXPECT_EQ(ShownBox(), "Restart|Game need restart to take effect for new login.");
    EXPECT_EQ(backend.ReceivedOn("Client/LoginWithToken").size(), 1u);
    // The saved token is the one in the second reply, not "login-token-1" from the first.
    EXPECT_EQ(engine::credentials::Get(Authentication::SavedLoginTokenKey), "next");
}

TEST_F(LoginDialogTest, AnInvalidAddressOrARefusalShowsItsBoxAndTheDialogStays) {
    dialog->ShowLogin(nullptr, false);
    world.Step(20);
    Type(*dialog->emailInputField, "ana@x");
    // Calls the handler directly, so its own address check is reached whatever state the button is
    // in.
    dialog->OnSendOTP();
    world.Step();
    EXPECT_EQ(Answer(MessageBoxResult::Ok), "Error|Invalid email format");
    // Gives a request time to arrive; without these frames an empty list could merely mean that it
    // had not come yet.
    world.Step(5);
    EXPECT_TRUE(backend.received().empty());

    // The box shows errorMessage, not errorName. As the first of the two requests is refused, the
    // second must never go out.
    backend.Serve("Client/RequestToken", 400,
                  R"({"errorCode":40005,"errorName":"InvalidCode","errorMessage":"The code is wrong"})");
    Type(*dialog->emailInputField, "ana@example.com");
    Type(*dialog->otpInputField, "000000");
    dialog->OnLogin();
    StepUntil([&] { return !ShownBox().empty(); });
    EXPECT_EQ(Answer(MessageBoxResult::Ok), "Error|The code is wrong");
    EXPECT_NE(dialog->viewState(), ViewState::Closed);
    EXPECT_TRUE(backend.ReceivedOn("Client/LoginWithToken").empty());
    // Takes whatever was logged on the way without checking its wording.
    world.log.TakeErrors();
}

TEST_F(LoginDialogTest, TheForcedSignInHandsOverWithoutAskingToStartAgain) {
    backend.Serve("Client/RequestToken", 200, R"({"Token":"login-token-1"})");
    backend.Serve("Client/LoginWithToken", 200, R"({"AccountId":1000000042,"SessionTicket":"t"})");
    bool handedOver = false;
    // The second argument forces the sign-in: the dialog has no close button and uses its other
    // mode with that mode's own login button.
    dialog->ShowLogin([&](const LoginResponse&) { handedOver = true; }, true);
    world.Step(20);
    EXPECT_FALSE(dialog->closeButton->activeSelf());
    EXPECT_FALSE(dialog->signInMode->activeSelf());
    EXPECT_TRUE(dialog->failedOTPMode->activeSelf());
    EXPECT_EQ(dialog->loginButton.get(), dialog->loginButtonFailedOTP.get());

    Type(*dialog->emailInputField, "ana@example.com");
    Type(*dialog->otpInputField, "123456");
    dialog->OnLogin();
    StepUntil([&] { return handedOver; });
    // In the ordinary sign-in the restart box may follow the callback by some frames, so looking
    // right after the handover could miss one.
    world.Step(30);
    EXPECT_EQ(ShownBox(), "");
}

TEST_F(LoginDialogTest, SigningOutAsksFirstAndComesBackAsANewGuest) {
    backend.Serve("Client/LoginWithAndroidDeviceID", 200, R"({"AccountId":1000000077,"SessionTicket":"g"})");
    std::optional<int> guest;
    // Showing the sign-out already asks for confirmation; no call to OnLogout is needed for the
    // first box.
    dialog->ShowLogout([&](const LoginResponse& response) { guest = response.AccountId; });
    world.Step();
    EXPECT_THAT(Answer(MessageBoxResult::No), testing::StartsWith("Confirm sign out|"));
    world.Step(5);
    EXPECT_TRUE(backend.ReceivedOn("Client/LoginWithAndroidDeviceID").empty());

    // After the No, the dialog can ask again, and the callback given to ShowLogout is still the
    // one that receives the new guest.
    dialog->OnLogout();
    world.Step();
    Answer(MessageBoxResult::Yes);
    StepUntil([&] { return guest.has_value(); });
    EXPECT_EQ(*guest, 1000000077);
    StepUntil([&] { return !ShownBox().empty(); });
    EXPECT_THAT(ShownBox(), testing::StartsWith("Restart|"));
}

}  // namespace
}  // namespace kestrelfall
