/*
 * Tests MessageBoxPrompter in two parts. build turns a request into a QMessageBox without showing
 * it, mapping the icon, the buttons and the default answer. The prompter's calls show such a box
 * modally and turn the pressed button back into an answer. Since each call blocks until its box
 * closes, pressWhenShown queues the click before the call.
 */
#include "base/ui/MessageBoxPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace tillwise::base;

namespace {

/// Presses `button` on the next message box that opens.
void pressWhenShown(
    QMessageBox::StandardButton button, QString* seenCaption = nullptr, QString* seenText = nullptr)
{
    // A zero timer fires only once an event loop runs, which here is the modal box's own loop, so
    // the box is then the active modal widget.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (seenCaption)
            *seenCaption = box->windowTitle();
        if (seenText)
            *seenText = box->text();
        box->button(button)->click();
    });
}

} // namespace

TEST(MessageBoxPrompter, BuildsTheBoxOfARequest)
{
    const struct {
        Prompter::Request request;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    } cases[] = {
        { { QStringLiteral("File Read Error"), QStringLiteral("/x/y.WVP"), Prompter::Icon::Error,
              Prompter::Buttons::Ok, Prompter::Answer::Ok },
            QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok },
        { { QStringLiteral("Delete"), QStringLiteral("Are you sure ?"), Prompter::Icon::Question,
              Prompter::Buttons::YesNo, Prompter::Answer::No },
            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No },
        { { QStringLiteral("Send"), QStringLiteral("Go on?"), Prompter::Icon::Warning,
              Prompter::Buttons::YesNoCancel, Prompter::Answer::Cancel },
            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
            QMessageBox::Cancel },
        { { QStringLiteral("Info"), QStringLiteral("<b>not markup</b>"), Prompter::Icon::None,
              Prompter::Buttons::OkCancel, Prompter::Answer::Yes }, // a default that is not offered
            QMessageBox::NoIcon, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton },
    };
    for (const auto& c : cases) {
        // build hands back a box the caller owns, freed here by the unique_ptr.
        std::unique_ptr<QMessageBox> box(MessageBoxPrompter::build(c.request, nullptr));
        EXPECT_EQ(box->windowTitle(), c.request.caption);
        EXPECT_EQ(box->text(), c.request.text);
        // Plain text format shows "<b>not markup</b>" literally.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->standardButtons(), c.buttons);
        // A default answer whose button is not offered, such as Yes on an Ok/Cancel box, leaves no
        // default button.
        EXPECT_EQ(box->defaultButton() ? box->standardButton(box->defaultButton())
                                       : QMessageBox::NoButton,
            c.defaultButton);
    }
}

TEST(MessageBoxPrompter, ReturnsTheButtonPressed)
{
    MessageBoxPrompter prompter;
    QString caption;
    QString text;
    pressWhenShown(QMessageBox::No, &caption, &text);
    // Pressing No makes askYesNo return false, and the box carried the caption and text passed in.
    EXPECT_FALSE(
        prompter.askYesNo(QStringLiteral("Delete Application"), QStringLiteral("Are you sure ?")));
    EXPECT_EQ(caption, QStringLiteral("Delete Application"));
    EXPECT_EQ(text, QStringLiteral("Are you sure ?"));

    pressWhenShown(QMessageBox::Yes);
    EXPECT_TRUE(prompter.askYesNo(QStringLiteral("Q"), QStringLiteral("?")));

    pressWhenShown(QMessageBox::Cancel);
    // With Yes, No and Cancel offered, the pressed Cancel comes back rather than the default Yes.
    EXPECT_EQ(prompter.show({ QStringLiteral("Q"), QStringLiteral("?"), Prompter::Icon::Question,
                  Prompter::Buttons::YesNoCancel, Prompter::Answer::Yes }),
        Prompter::Answer::Cancel);
}
