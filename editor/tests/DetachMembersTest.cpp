// Controls that are members of the object owning their window leave it
// before the window would delete them, and the window stays in its place.

#include "platform/qt/DetachMembers.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

#include <memory>

#include "editor/tests/KitTestSupport.h"

namespace {

// A pane-like owner: its controls are members parented to a content widget
// the holder owns.
struct CMemberOwner {
    explicit CMemberOwner(QWidget* pContent)
    {
        for (QWidget* p : {&first, &second}) p->setParent(pContent);
    }
    QWidget first;
    QWidget second;
};

}  // namespace

TEST(DetachMembers, MembersLeaveAndTheParentStaysUnderItsHolder)
{
    EnsureKitApplication();
    for (const bool bListed : {false, true}) {
        SCOPED_TRACE(bListed);
        auto window = std::make_unique<QWidget>();
        auto* pHolder = new QWidget(window.get());
        auto* pContent = new QWidget(pHolder);
        auto owner = std::make_unique<CMemberOwner>(pContent);
        QPointer<QWidget> pOwned = bListed ? new QWidget(pContent) : nullptr;
        window->show();
        KwDetachMembers(pContent, bListed ? QList<QWidget*>{&owner->first, &owner->second} : QList<QWidget*>{});
        EXPECT_EQ(pContent->parentWidget(), pHolder);
        EXPECT_EQ(pContent->window(), window.get());
        EXPECT_EQ(owner->first.parentWidget(), nullptr);
        EXPECT_EQ(owner->second.parentWidget(), nullptr);
        // A child the list leaves out stays with its parent.
        if (bListed) { EXPECT_EQ(pOwned->parentWidget(), pContent); }
        // The window may die first: the controls are the owner's to delete.
        const QPointer<QWidget> pFirst(&owner->first), pSecond(&owner->second);
        window.reset();
        EXPECT_FALSE(pFirst.isNull());
        EXPECT_FALSE(pSecond.isNull());
        EXPECT_TRUE(pOwned.isNull());
    }
}
