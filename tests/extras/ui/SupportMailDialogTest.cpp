/*
 * Tests SupportMailDialog's two sources for the mail attachment: a configuration container picked
 * as a file, or a read of the register. Services replaces the file picker and the register read
 * with lambdas. A dialog with no file picked accepts with an empty attachment, and composeMail
 * then produces a draft with no attachment and no note. The second test checks the container path
 * and that a failed register read keeps the dialog open until a later read succeeds.
 */
#include "extras/ui/SupportMailDialog.h"

#include "extras/SupportMail.h"

#include "TestApp.h"
#include "TestHome.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace tillwise::extras;

TEST(SupportMailDialog, WithoutAConfigurationTheMailGoesWithoutAttachment)
{
    SupportMailDialog dialog(testApp());
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edit_ConfigFileName"));
    EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("RB_configuration"))->isChecked());
    EXPECT_EQ(edit->text(), QStringLiteral("no Configuration selected"));
    dialog.findChild<QPushButton*>(QStringLiteral("B_ok_52"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.attachment().isEmpty());

    SupportMail mail;
    // An empty attachment gives a draft whose body carries no note about an attachment.
    const MailDraft draft = composeMail(mail, dialog.attachment(), QDateTime::currentDateTime());
    EXPECT_TRUE(draft.attachment.isEmpty());
    EXPECT_FALSE(draft.body.contains(QStringLiteral("Note:")));
}

TEST(SupportMailDialog, ChoosesAContainerOrReadsTheRegisterOnOk)
{
    TestHome home;
    const QString chosen = home.file(QStringLiteral("Shop.vcc"));
    int reads = 0;
    bool readSucceeds = false;
    SupportMailDialog::Services services;
    // Returns the path without showing a file dialog.
    services.chooseContainer = [&chosen](QWidget*) { return chosen; };
    // Counts the reads, checks that status item 0 starts as Open, marks it Failed and returns the
    // test's current outcome.
    services.readRegister = [&](SupportMailDialog& dialog) {
        ++reads;
        EXPECT_EQ(dialog.itemStatusText(0), QStringLiteral("Open"));
        dialog.setItemStatus(0, SupportMailDialog::ItemStatus::Failed);
        return readSucceeds;
    };
    SupportMailDialog dialog(testApp(), services);
    dialog.setRegister(QStringLiteral("G4151202"), QStringLiteral("00012345"));
    auto* load = dialog.findChild<QPushButton*>(QStringLiteral("btn_loadVCCFile"));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edit_ConfigFileName"));
    load->click();
    EXPECT_EQ(edit->text(), chosen);
    EXPECT_EQ(dialog.attachment(), chosen);

    // The register read: the file choice is disabled; a failed read keeps the dialog open.
    dialog.show();
    dialog.findChild<QRadioButton*>(QStringLiteral("RB_loadCR"))->click();
    // Choosing the register read disables both the load button and the file name field.
    EXPECT_FALSE(load->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    dialog.findChild<QPushButton*>(QStringLiteral("B_ok_52"))->click();
    EXPECT_EQ(reads, 1);
    // The failed read keeps the dialog open, with item 0 marked Failed.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.itemStatusText(0), QStringLiteral("Failed"));
    readSucceeds = true;
    // With readSucceeds set, a second OK reads again, then accepts and closes the dialog.
    dialog.findChild<QPushButton*>(QStringLiteral("B_ok_52"))->click();
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}
