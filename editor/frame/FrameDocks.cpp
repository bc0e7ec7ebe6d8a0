// The docks' sizes at a first start: with no stored layout each dock takes
// the size its panes' content asks for (a pane's template size where its
// template gives one, else the least its layout needs), within a share of
// the frame that leaves the canvas room. Until the operator takes a
// splitter or moves a pane, the sizes follow the frame's own (the window
// manager maximises it a moment after it shows). A stored layout is the
// operator's and is never touched; a pane that cannot get its size scrolls.

#include "editor/frame/MainFrame.h"

#include <QDockWidget>
#include <QEvent>
#include <QFont>
#include <QMainWindow>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

#include "editor/frame/FrameDocks.h"
#include "platform/qt/Dialog.h"

namespace {

// The panes' templates that give a size, in dialog units of their font
// ("Meiryo UI", 9 points).
constexpr struct { UINT nTemplate; int cx, cy; } s_templateSizes[] = {
    {212, 165, 300},   // レイヤーコントロール
    {213, 189, 336},   // スタイル
    {214, 258, 180},   // プロパティ
    {219, 219, 243},   // 定型
};

// The shares of the frame the docks may take at most.
constexpr double s_dRightShare = 0.34;
constexpr double s_dBottomShare = 0.45;

QSize TemplatePixels(UINT nTemplate)
{
    for (const auto& t : s_templateSizes)
        if (t.nTemplate == nTemplate) {
            QFont font(QStringLiteral("Meiryo UI"));
            font.setPointSize(9);
            RECT rc{0, 0, t.cx, t.cy};
            KwMapDialogUnits(font, &rc);
            return QSize(rc.right, rc.bottom);
        }
    return QSize();
}

// Follows the frame's resizes until the operator presses on it (a
// splitter) or a pane leaves its place.
class CDockSizeFollower : public QObject {
public:
    CDockSizeFollower(QMainWindow* pMain, std::function<void()> fnSize) : QObject(pMain), m_fnSize(std::move(fnSize))
    {
        pMain->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        (void)pWatched;
        switch (pEvent->type()) {
        case QEvent::MouseButtonPress: deleteLater(); break;
        case QEvent::Show:
        case QEvent::Resize:
            // Once the frame's layout has taken the new size.
            if (!m_bPending) {
                m_bPending = true;
                QTimer::singleShot(0, this, [this] {
                    m_bPending = false;
                    m_fnSize();
                });
            }
            break;
        default: break;
        }
        return false;
    }

private:
    std::function<void()> m_fnSize;
    bool m_bPending = false;
};

} // namespace

std::vector<int> KwShareDockLengths(const std::vector<int>& wants, const std::vector<int>& leasts, int nHave)
{
    const size_t n = std::min(wants.size(), leasts.size());
    long long nWant = 0, nLeast = 0;
    for (size_t i = 0; i < n; ++i) {
        nWant += std::max(wants[i], leasts[i]);
        nLeast += leasts[i];
    }
    std::vector<int> lengths(n);
    for (size_t i = 0; i < n; ++i) {
        const int nAsk = std::max(wants[i], leasts[i]);
        if (nWant <= nHave) lengths[i] = nAsk;
        else if (nLeast >= nHave) lengths[i] = nLeast > 0 ? static_cast<int>(1LL * leasts[i] * std::max(nHave, 0) / nLeast) : 0;
        else lengths[i] = leasts[i] + static_cast<int>(1LL * (nAsk - leasts[i]) * (nHave - nLeast) / (nWant - nLeast));
    }
    return lengths;
}

QSize CMainFrame::GetPaneContentSize(CPaneDialog& pane)
{
    if (pane.GetContent() == nullptr) return QSize();
    QSize size = pane.GetContent()->minimumSize().expandedTo(TemplatePixels(pane.GetTemplateID()));
    // The property pane's content is the page of the selection.
    if (&pane == &m_wndPropertyPane) size = size.expandedTo(m_wndPropertyPane.GetLargestPageNeed());
    return size;
}

void CMainFrame::SizeDocksFromContent()
{
    QMainWindow* pMain = GetMainWindow();
    if (pMain == nullptr || !pMain->isVisible()) return;
    // What a dock adds round its content (the title bar), and the tab row
    // below a group of tabbed docks.
    const auto frame = [](CPaneDialog& pane) {
        const QWidget* pView = pane.widget();
        return pView != nullptr && pane.isVisible() ? pane.size() - pView->size() : QSize(0, 0);
    };
    int nTabRow = 0;
    for (const QTabBar* pTabs : pMain->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
        if (pTabs->isVisible()) nTabRow = std::max(nTabRow, pTabs->height());
    struct CDock {
        CPaneDialog* pPane;
        CPaneDialog* pTabbed;
        QSize want, least;
    };
    const auto measure = [&](CDock& d) {
        d.want = GetPaneContentSize(*d.pPane);
        d.least = d.pPane->GetContent()->minimumSize();
        if (d.pTabbed != nullptr) {
            d.want = d.want.expandedTo(GetPaneContentSize(*d.pTabbed));
            d.least = d.least.expandedTo(d.pTabbed->GetContent()->minimumSize());
        }
        d.want += frame(*d.pPane);
        d.least += frame(*d.pPane);
    };
    CDock column[] = {{&m_wndLayerCtrlPane, nullptr, {}, {}},
                      {&m_wndStylePane, nullptr, {}, {}},
                      {&m_wndTemplatePane, &m_wndPackagePane, {}, {}}};
    CDock row[] = {{&m_wndStylePalettePane, &m_wndObjectPalettePane, {}, {}},
                   {&m_wndPropertyPane, nullptr, {}, {}},
                   {&m_wndColorPalettePane, nullptr, {}, {}}};
    for (CDock& d : column) measure(d);
    for (CDock& d : row) measure(d);

    // The column as wide as its widest pane, the row as tall as its tallest
    // (a tabbed group's tab row included), each within its share.
    int nRight = 0, nBottom = 0;
    for (const CDock& d : column) nRight = std::max(nRight, d.want.width());
    for (const CDock& d : row) nBottom = std::max(nBottom, d.want.height() + (d.pTabbed != nullptr ? nTabRow : 0));
    nRight = std::min(nRight, static_cast<int>(pMain->width() * s_dRightShare));
    nBottom = std::min(nBottom, static_cast<int>(pMain->height() * s_dBottomShare));
    pMain->resizeDocks({&m_wndLayerCtrlPane}, {nRight}, Qt::Horizontal);
    pMain->resizeDocks({&m_wndPropertyPane}, {nBottom}, Qt::Vertical);

    // Along the column and the row, each pane its least first, then the
    // rest as they ask.
    const auto share = [](const CDock(&line)[3], bool bDown) {
        std::vector<int> wants, leasts;
        int nHave = 0;
        for (const CDock& d : line) {
            wants.push_back(bDown ? d.want.height() : d.want.width());
            leasts.push_back(bDown ? d.least.height() : d.least.width());
            nHave += bDown ? d.pPane->height() : d.pPane->width();
        }
        const std::vector<int> lengths = KwShareDockLengths(wants, leasts, nHave);
        return QList<int>(lengths.begin(), lengths.end());
    };
    pMain->resizeDocks({column[0].pPane, column[1].pPane, column[2].pPane}, share(column, true), Qt::Vertical);
    pMain->resizeDocks({row[0].pPane, row[1].pPane, row[2].pPane}, share(row, false), Qt::Horizontal);
}

void CMainFrame::StartDockSizesFromContent()
{
    QMainWindow* pMain = GetMainWindow();
    if (pMain == nullptr) return;
    auto* pFollower = new CDockSizeFollower(pMain, [this] { SizeDocksFromContent(); });
    for (CPaneDialog* pPane : GetStatePanes()) {
        const auto stop = [pFollower] { pFollower->deleteLater(); };
        QObject::connect(pPane, &QDockWidget::topLevelChanged, pFollower, stop);
        QObject::connect(pPane, &QDockWidget::dockLocationChanged, pFollower, stop);
    }
}
