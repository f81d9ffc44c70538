#include "mainapp/widgets/StartupSplash.h"
#include "mainapp/Messages.h"
#include "platform/ui/Prompts.h"
#include "tests/support/Widgets.h"

#include <QWindow>
#include <gtest/gtest.h>

namespace {

constexpr char kPicture[] = ":/mainapp/splash.svg";

TEST(StartupSplashTest, ThereIsOneFromShowUntilTheHideMessage)
{
    QWidget owner;
    CStartupSplash::Enable(false);
    CStartupSplash::Show(&owner, kPicture);
    CStartupSplash::Enable(true);
    CStartupSplash::Show(&owner, ":/missing.svg");
    EXPECT_FALSE(CStartupSplash::PreTranslate({.id = WM_HIDE_SPLASH}));

    CStartupSplash::Show(&owner, kPicture);
    CStartupSplash::Show(&owner, kPicture);
    EXPECT_FALSE(CStartupSplash::PreTranslate({.id = WM_ADD_TASK}));
    ASSERT_EQ(owner.findChildren<QWidget*>().size(), 1);
    EXPECT_TRUE(owner.findChild<QWidget*>()->windowHandle()->isExposed());

    EXPECT_TRUE(CStartupSplash::PreTranslate({.id = WM_HIDE_SPLASH}));
    EXPECT_FALSE(owner.findChild<QWidget*>());
}

TEST(StartupSplashTest, GivesWayToAMessageBox)
{
    QWidget owner;
    CStartupSplash::Enable(true);
    CStartupSplash::Show(&owner, kPicture);
    const support::DialogUser user;
    platform::ShowMessage(&owner, "Failed");
    EXPECT_FALSE(owner.findChild<QWidget*>()->isVisible());
}

} // namespace
