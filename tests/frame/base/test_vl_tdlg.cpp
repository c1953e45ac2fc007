/*
 * Checks the template dialog's frame: the Exit tool button on the button carrier panel, the status
 * bar and the empty image area. It also checks that Exit rejects a dialog opened with open(), and
 * that buttons passed to addButton stack above Exit in call order.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include "frame/base/VL_Tdlg.h"

TEST(TemplateDialog, HasItsFrameComponents)
{
    // Sizes and object names are read right after construction, before any show, so they come from
    // the form's own setup alone.
    TformTemplateDialog form;
    EXPECT_EQ(form.windowTitle(), "<Caption>");
    EXPECT_EQ(form.size(), QSize(649, 484));
    auto* exit = form.findChild<QToolButton*>("raizeToolButtonExit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text(), "E&xit");
    EXPECT_EQ(exit->toolTip(), "Exit");
    EXPECT_EQ(exit->statusTip(), "Leave this Module");
    EXPECT_EQ(exit->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(exit->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(exit->parentWidget(), form.findChild<QFrame*>("panelButtonCarrier"));
    EXPECT_EQ(form.findChild<QFrame*>("panelButtonCarrier")->width(), 89);
    ASSERT_NE(form.findChild<QStatusBar*>("statusbarDialog"), nullptr);
    EXPECT_EQ(form.findChild<QFrame*>("RzPanelImageCarrier")->size(), QSize(105, 105));
    auto* image = form.findChild<QLabel*>("imageDialog");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(101, 101));
    EXPECT_TRUE(image->pixmap().isNull());
}

TEST(TemplateDialog, ExitClosesTheModalDialogWithCancel)
{
    TformTemplateDialog form;
    // open() shows the dialog window-modal and returns at once, so the test can click Exit while
    // the dialog is still up.
    form.open();
    ASSERT_TRUE(form.isVisible());
    form.findChild<QToolButton*>("raizeToolButtonExit")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST(TemplateDialog, AddedButtonsStayAboveExitInOrder)
{
    TformTemplateDialog form;
    auto* first = new QPushButton("First");
    auto* second = new QPushButton("Second");
    form.addButton(first);
    form.addButton(second);
    // Shown so the panel lays its buttons out before their y positions are compared.
    form.show();
    auto* exit = form.findChild<QToolButton*>("raizeToolButtonExit");
    auto* panel = form.findChild<QFrame*>("panelButtonCarrier");
    EXPECT_EQ(first->parentWidget(), panel);
    EXPECT_LT(first->y(), second->y());
    EXPECT_LT(second->y(), exit->y());
    // The Exit button sits at the panel's foot.
    EXPECT_GT(exit->y(), panel->height() / 2);
}
