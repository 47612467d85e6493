/*
 * Builds the list window's right-click menu, which is made anew for each popup and deleted when it
 * closes. Its first submenu switches among the four view styles. When items are selected the menu
 * adds only a delete entry; otherwise it adds the thumbnail settings (when DisplayMenu is set),
 * sorting, arranging and saving. Each entry runs a lambda on the window's state. The settings that
 * change how thumbnails are made also free the cached thumbnails, so they are made again at the
 * next paint.
 */
#include "NAX_DBListViewInternal.h"

#include <QActionGroup>
#include <QMenu>

// --- The popup menu

void TNaxDBListViewForm::ShowPopup(const QPoint& at)
{
    QMenu* menu = BuildPopupMenu(this);
    // popup returns at once and nothing keeps the pointer, so the menu deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

namespace {

QAction* Checked(QAction* action, bool checked)
{
    // The action is made checkable before it is checked; otherwise the checked state would not be
    // kept.
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

} // namespace

void TNaxDBListViewForm::AddViewMenu(QMenu& menu)
{
    QMenu* view = menu.addMenu(QStringLiteral("&Vis"));
    // A QActionGroup is exclusive by default, so checking one style unchecks the others. As a
    // child of the submenu, it goes with it.
    auto* styles = new QActionGroup(view);
    const std::pair<const char*, TViewStyle> styleItems[] = {{"S&tore ikon/Miniatyrer", TViewStyle::LargeIcons},
                                                             {"S&må ikon", TViewStyle::SmallIcons},
                                                             {"&Liste", TViewStyle::List},
                                                             {"&Detaljer", TViewStyle::Details}};
    for (const auto& [caption, style] : styleItems)
        styles->addAction(Checked(view->addAction(QString::fromUtf8(caption), this, [this, s = style] { SetViewStyle(s); }),
                                  m_viewStyle == style));
}

QMenu* TNaxDBListViewForm::BuildPopupMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // A pane full of rows has no empty space to click: the view styles stay within reach of
    // the items' popup.
    AddViewMenu(*menu);
    // With a selection the menu ends here, without thumbnail or sort entries. Delete is shown but
    // is enabled only for a pick list the user may change.
    if (!SelectedItems().empty()) {
        menu->addSeparator();
        QAction* remove = menu->addAction(QStringLiteral("&Slett"), this, [this] { DeleteSelected(); });
        remove->setEnabled(IsWritablePickList());
        return menu;
    }

    const bool large = m_viewStyle == TViewStyle::LargeIcons;
    if (m_thumbs.DisplayMenu) {
        QMenu* thumbs = menu->addMenu(QStringLiteral("&Minityrer"));
        // The submenu is built for every style but works only in the large-icon view, the one view
        // that draws thumbnails.
        thumbs->setEnabled(large);
        Checked(thumbs->addAction(QStringLiteral("Vis &minityrer"), this,
                                  [this] {
                                      // Hiding thumbnails frees nothing: the pictures already read
                                      // are kept, and the repaint switches between them and the
                                      // table icons.
                                      m_thumbs.DisplayThumbs = !m_thumbs.DisplayThumbs;
                                      m_iconView->viewport()->update();
                                  }),
                m_thumbs.DisplayThumbs);
        thumbs->addAction(QStringLiteral("&Frisk opp"), this, [this] { FreeThumbnails(); });
        thumbs->addSeparator();
        thumbs->addAction(QStringLiteral("&Størrelse..."), this, [this] { EditThumbnailSize(); });
        // A setting that changes how thumbnails are made has them made again.
        const auto remakeOnToggle = [this, thumbs](const QString& caption, bool& setting) {
            Checked(thumbs->addAction(caption, this,
                                      [this, &setting] {
                                          setting = !setting;
                                          FreeThumbnails();
                                      }),
                    setting);
        };
        remakeOnToggle(QStringLiteral("Vis &lerret"), m_thumbs.DrawCanvas);
        thumbs->addSeparator();
        remakeOnToggle(QStringLiteral("&Hurtig forminsking"), m_thumbs.QuickStretch);
        thumbs->addSeparator();
        QMenu* filters = thumbs->addMenu(QStringLiteral("&Filter"));
        // The filter matters only when QuickStretch is off, because NaxMakeThumbnail resamples
        // only then.
        filters->setEnabled(!m_thumbs.QuickStretch);
        auto* filterGroup = new QActionGroup(filters);
        // The captions are indexed by filter number, so their order follows the values of
        // TNaxResampleFilter.
        const char* const filterCaptions[kNaxResampleFilterCount] = {"&Box",   "&Triangle", "&Hermite", "B&ell",
                                                                     "&Spline", "&Lanczos3", "&Mitchell"};
        for (int filter = 0; filter < kNaxResampleFilterCount; ++filter)
            filterGroup->addAction(Checked(filters->addAction(QString::fromUtf8(filterCaptions[filter]), this,
                                                              [this, filter] {
                                                                  m_thumbs.StretchFilter = TNaxResampleFilter(filter);
                                                                  FreeThumbnails();
                                                              }),
                                           int(m_thumbs.StretchFilter) == filter));
    }
    menu->addSeparator();
    QMenu* sort = menu->addMenu(QStringLiteral("&Sorter"));
    sort->addAction(QStringLiteral("&Navn"), this, [this] { SortByColumn(kNameColumn); });
    sort->addAction(QStringLiteral("&Type"), this, [this] { SortByColumn(kTypeColumn); });
    sort->addAction(QStringLiteral("&Egendefinert"), this, [this] { SortByColumn(kSortColumn); });
    sort->addSeparator();
    // Auto-arranging and tidying up apply only to the icon views; in the list and details styles
    // they are shown but disabled.
    const bool icons = InIconView();
    Checked(sort->addAction(QStringLiteral("&Autosorter"), this, [this] { SetAutoArrange(!m_autoArrange); }), m_autoArrange)
          ->setEnabled(icons);
    menu->addAction(QStringLiteral("&Rydd opp"), this, [this] { ArrangeIcons(); })->setEnabled(icons);
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Generer sorteringsorden"), this, [this] { GenerateSortOrder(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Lagre organisering"), this, [this] { SaveArrangement(); });
    return menu;
}
