/*
 * Tests the directory content list viewer and the model behind it by driving the view with real Qt
 * events and comparing captions, menu texts and log lines. The fixture builds the tree A, attaches
 * it to a controller, and shows a 400 by 300 list viewer on screen. The viewer's host handler and
 * the test objects b, a and c all write to the same log, so a test can check the order in which
 * host and object act. Menus are caught by the recorder in `popups`: tests read what was shown and
 * can name an entry for it to choose.
 */
#include "NaxExplorerViewsTesting.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>
#include <QListView>
#include <QTreeView>

using namespace NaxTest;

namespace {

// An object that keeps its name.
class TRefusingObject : public TTestObject {
public:
    using TTestObject::TTestObject;
    // The body is empty, so a rename request leaves the caption as it was. The rename test expects
    // "fast" to survive an edit to "ny".
    void Rename(const QString&) override {}
};

// An object that takes every drop.
class TDropTarget : public TTestObject {
public:
    using TTestObject::TTestObject;
    // Returns true for any object and any shift, so a drag entering this object's row is accepted,
    // unlike a plain TTestObject.
    bool CanDrop(QObject*, quint8) override { return true; }
};

// The directory of a list the user may not write.
class TReadOnlyController : public TNaxDirectoryContentController {
public:
    // Sets the flag to false for every object the viewer asks about. With this controller, a list
    // gets no in-place editor.
    void SetObjectFlag(TNaxDirectoryContentObject*, bool& value) override { value = false; }
};

// The root A with the directories D and E and the objects b, a and c, shown in a list viewer
// on screen.
class ContentViewer : public ::testing::Test {
protected:
    // The directories go in first and the objects in the order b, a, c, so the unsorted order is
    // not alphabetical. The root is set on the controller before the viewer is handed the
    // controller, so the viewer opens on A.
    ContentViewer()
    {
        (new TMadeDirectory("D"))->SetParent(root);
        (new TMadeDirectory("E"))->SetParent(root);
        // These are the texts for the second column: a has "1", b has "2" and c has none. The
        // header test sorts on them.
        b->GetDetails() = QStringList{"2", "x"};
        a->GetDetails() = QStringList{"1"};
        for (TTestObject* object : {b, a, c})
            object->SetParent(root);
        controller.SetRootDirectory(root);
        // The size matters to the menu test: its right click at (390, 290) lands inside the
        // viewport but below and right of every item.
        viewer.resize(400, 300);
        viewer.show();
        viewer.SetDirectoryController(&controller);
        // The host logs "host sees <caption> <operation>" before the object logs its own run,
        // which is why expected logs pair the two lines in that order.
        viewer.SetOnObjectOperation([this](QObject*, TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation,
                                           bool&) { log.append("host sees " + object->GetCaption() + " " + operation.GetName()); });
    }

    QStringList log;
    TNaxDirectoryController controller;
    TMadeDirectory* root = new TMadeDirectory("A");
    TTestObject* b = new TTestObject("b", &log);
    TTestObject* a = new TTestObject("a", &log);
    TTestObject* c = new TTestObject("c", &log);
    // The viewer is declared after the controller, so it is destroyed first and never outlives the
    // controller it shows.
    TNaxDirectoryContentListViewer viewer;
    PopupRecorder popups;

    // The tip the object's item shows in the view: its name where the view cuts it short.
    QString TipOf(TTestObject* object)
    {
        // A tip goes a moment after it is hidden.
        QToolTip::hideText();
        // A tip still on screen would make the `isVisible` check below report the old tip. If the
        // wait times out, the expectation fails.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        QAbstractItemView& view = viewer.GetItemView();
        const QPoint point = PointOf(view, viewer.GetModel().RowOf(object));
        // The event carries the point in viewport coordinates and also mapped to the screen.
        // `sendEvent` delivers it at once, so the tip's state can be read straight after.
        QHelpEvent help(QEvent::ToolTip, point, view.viewport()->mapToGlobal(point));
        QApplication::sendEvent(view.viewport(), &help);
        // An empty string stands for no tip at all.
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

} // namespace

TEST_F(ContentViewer, SubDirectoriesComeFirstAndAreNeverFiltered)
{
    // D and E lead in insertion order, followed by b, a and c in the order they were parented, not
    // sorted.
    EXPECT_EQ(Captions(viewer), QStringList({"D", "E", "b", "a", "c"}));
    // This filter rejects every object, yet both directories stay listed.
    viewer.SetFilter([](QObject*, TNaxDirectoryContentObject*, bool& accept) { accept = false; });
    EXPECT_EQ(Captions(viewer), QStringList({"D", "E"}));
}

TEST_F(ContentViewer, AnAddedObjectComesLastUnfilteredAndUnsortedUntilTheNextRefresh)
{
    // The filter rejects only "0". The column click sorts descending, as the next expectation
    // shows.
    viewer.SetFilter([](QObject*, TNaxDirectoryContentObject* object, bool& accept) { accept = object->GetCaption() != "0"; });
    viewer.ColumnClicked(0);
    (new TTestObject("0"))->SetParent(root);
    // "0" lands at the end even though the filter rejects it, and the rest keep the descending
    // order.
    EXPECT_EQ(Captions(viewer), QStringList({"E", "D", "c", "b", "a", "0"}));
    viewer.Refresh();
    // A refresh applies the filter, dropping "0", and the list goes back to the unsorted insertion
    // order.
    EXPECT_EQ(Captions(viewer), QStringList({"D", "E", "b", "a", "c"}));
}

TEST_F(ContentViewer, HeaderClicksSortByTheirColumnAndTurnTheOrderOnTheSameColumn)
{
    // Column 1 shows the first detail text: "1" for a, "2" for b, nothing for c.
    root->GetContentController()->GetColumns() = {{.Caption = "Navn", .Width = 80}, {.Caption = "Nr", .Width = 80}};
    viewer.SetViewStyle(TNaxDirectoryContentListViewer::vsReport);
    viewer.Refresh();
    QHeaderView& header = *static_cast<QTreeView&>(viewer.GetItemView()).header();
    // Keeps only the lowercase captions, which are the objects, since the directories D and E are
    // uppercase. The result is their order followed by the sort direction.
    const auto clickHeader = [&](int column) {
        emit header.sectionClicked(column);
        QString objects;
        for (const QString& caption : Captions(viewer))
            objects += caption == caption.toLower() ? caption : QString();
        return objects + (viewer.GetAscending() ? " ascending" : " descending");
    };
    // Clicking the column that already sorts turns the order, so the first click gives descending:
    // c, b, a.
    EXPECT_EQ(clickHeader(0), "cba descending") << "the caption column is the sort column at the start";
    // Objects without the detail text come first in ascending order.
    EXPECT_EQ(clickHeader(1), "cab ascending");
    // A second click on the same column reverses the order to "bac".
    EXPECT_EQ(clickHeader(1), "bac descending");
    EXPECT_EQ(clickHeader(1), "cab ascending");
}

TEST_F(ContentViewer, TheViewMenuOffersStylesArrangementAndTheDirectorysOperations)
{
    // Clearing first makes `value(0)` this click's menu. It is an empty string if no menu came up.
    const auto rightClickOnEmptySpace = [&] {
        popups.Menus.clear();
        RightClick(viewer.GetItemView(), QPoint(390, 290));
        return popups.Menus.value(0);
    };
    // In these strings, brackets hold a submenu, "-" is a separator, "*" marks a checked entry and
    // "(off)" a disabled one. Large icons is the starting style, and Ny is disabled while the
    // directory has no operations.
    EXPECT_EQ(rightClickOnEmptySpace(), "Vis[Store ikon*, Små ikon, Liste, Detaljer], -, Ordne[-, Automatisk*], -, "
                                        "Rydd opp, -, Ny(off)[]");

    // The operation makes Ny enabled, but being invisible it adds no entry under Ny.
    auto* hidden = new TNaxDirectoryOperation("NyListe", "Ny liste");
    hidden->SetVisible(false);
    root->GetContentController()->GetOperations().Add(hidden);
    EXPECT_THAT(rightClickOnEmptySpace().toStdString(), ::testing::EndsWith("Ny[]")) << "enabled, but empty";

    // Each column adds an "etter <caption>" entry to Ordne.
    root->GetContentController()->GetColumns() = {{.Caption = "Navn"}, {.Caption = "Type"}};
    // The recorder picks "Liste" from the menu, switching the viewer to the list style.
    popups.Choose = "Liste";
    rightClickOnEmptySpace();
    EXPECT_EQ(viewer.GetViewStyle(), TNaxDirectoryContentListViewer::vsList);
    popups.Choose.clear();
    // In list style, Automatisk (still checked) and Rydd opp are disabled.
    EXPECT_EQ(rightClickOnEmptySpace(), "Vis[Store ikon, Små ikon, Liste*, Detaljer], -, "
                                        "Ordne[etter Navn, etter Type, -, Automatisk(off)*], -, Rydd opp(off), -, Ny[]");
}

// A name the details cut short shows in full as its tip; a name that fits shows none.
TEST_F(ContentViewer, ANameCutShortShowsInFullAsItsTip)
{
    // At a column width of 80 this name cannot fit, so it is cut short.
    auto* longName = new TTestObject("Gjenstander fra innsamlingsreisen til Finnmark 1898");
    longName->SetParent(root);
    root->GetContentController()->GetColumns() = {{.Caption = "Navn", .Width = 80}, {.Caption = "Nr", .Width = 80}};
    viewer.SetViewStyle(TNaxDirectoryContentListViewer::vsReport);
    viewer.Refresh();
    EXPECT_EQ(TipOf(longName), longName->GetCaption());
    // "a" fits in the column, so it gets no tip.
    EXPECT_EQ(TipOf(a), QString());
}

// Large icons show every name whole within its cell: the cells are as wide as the longest
// name, up to twice the least width, and a longer name takes more lines. So does a name
// added or changed while the directory is shown.
TEST_F(ContentViewer, LargeIconsShowTheirNamesWhole)
{
    // No style is set, so the viewer is in large icons, its starting style.
    QList<TTestObject*> named;
    for (const char* name : {"Etnografisk samling", "Administrasjon", "Utstillingen 2026", "Termer og koder",
                             "Vitrine med masker fra Ambunti"}) {
        named.append(new TTestObject(name));
        named.last()->SetParent(root);
    }
    // The first five names are in place at the refresh. The next two are added and the first is
    // renamed afterwards, which covers both of those paths.
    viewer.Refresh();
    for (const char* name : {"Til utstillingskatalogen", "Gjenstander fra innsamlingsreisen til Finnmark 1898"}) {
        named.append(new TTestObject(name));
        named.last()->SetParent(root);
    }
    named.first()->SetCaption("Etnografisk samling 2026");
    viewer.ObjectChanged(named.first());
    // A reference `dynamic_cast` throws `std::bad_cast` if the item view is not a `QListView`,
    // failing the test.
    auto& icons = dynamic_cast<QListView&>(viewer.GetItemView());
    for (TTestObject* object : named) {
        // An empty tip means the name is not cut short.
        EXPECT_EQ(TipOf(object), QString()) << object->GetCaption().toStdString();
        const QRect item = icons.visualRect(viewer.GetModel().index(viewer.GetModel().RowOf(object), 0));
        // The item's rectangle must stay inside one grid cell in both width and height.
        EXPECT_LE(item.width(), icons.gridSize().width()) << object->GetCaption().toStdString();
        EXPECT_LE(item.height(), icons.gridSize().height()) << object->GetCaption().toStdString();
    }
}

TEST_F(ContentViewer, ADoubleClickRunsTheDefaultOperationOfTheSelectionWhenThereIsOne)
{
    // Only b's offer passes the two true flags, and the expected log shows only b running Open on
    // a double click.
    a->Offer("Open");
    b->Offer("Open", true, true);
    for (TTestObject* object : {a, b}) {
        const QPoint point = PointOf(viewer.GetItemView(), viewer.GetModel().RowOf(object));
        // The single click selects the object first, because the double click acts on the
        // selection.
        QTest::mouseClick(viewer.GetItemView().viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(viewer.GetItemView().viewport(), Qt::LeftButton, {}, point);
    }
    EXPECT_EQ(log, QStringList({"host sees b Open", "b runs Open"}));
}

TEST_F(ContentViewer, ARenameTheObjectRefusesLeavesTheOldCaption)
{
    auto* refusing = new TRefusingObject("fast");
    refusing->SetParent(root);
    // Returns "not edited" when the view gives no editor, otherwise the caption the model holds
    // after the commit.
    const auto rename = [&](TNaxDirectoryContentObject* object) {
        const QModelIndex index = viewer.GetModel().index(viewer.GetModel().RowOf(object), 0);
        QLineEdit* editor = EditInPlace(viewer.GetItemView(), index);
        if (!editor)
            return QStringLiteral("not edited");
        editor->setText("ny");
        // Emitting `commitData` pushes the editor's text into the model without waiting for focus
        // to leave the editor.
        emit viewer.GetItemView().itemDelegate()->commitData(editor);
        return index.data().toString();
    };
    EXPECT_EQ(rename(refusing), "fast");
    EXPECT_EQ(rename(a), "ny");
    EXPECT_EQ(a->GetCaption(), "ny");
}

TEST_F(ContentViewer, AListTheUserMayNotWriteIsNotRenamedInPlace)
{
    auto* list = new TMadeDirectory("Lister");
    // Swaps in the read-only controller for this list only. The root keeps its normal controller.
    list->SetContentControllerClass(NaxContentControllerClass<TReadOnlyController>());
    list->SetParent(root);
    (new TTestObject("Felles"))->SetParent(list);
    viewer.SetDirectory(list);
    // Row 0 is "Felles", the only object in the list.
    EXPECT_EQ(EditInPlace(viewer.GetItemView(), viewer.GetModel().index(0, 0)), nullptr);
}

TEST_F(ContentViewer, ARightClickSelectsOnlyAnUnselectedItemAndKeepsASelectionItHits)
{
    for (TTestObject* object : {b, a, c})
        object->Offer("Open");
    QAbstractItemView& view = viewer.GetItemView();
    // The second `SelectObject` adds b to the selection rather than replacing a.
    viewer.SelectObject(a);
    viewer.SelectObject(b);
    // b is already selected, so the right click keeps both a and b.
    RightClick(view, PointOf(view, viewer.GetModel().RowOf(b)));
    EXPECT_EQ(SelectedCaptions(viewer), QStringList({"a", "b"}));
    EXPECT_EQ(popups.Menus.value(0), "Open");

    // c is not selected, so the right click replaces the selection with c alone.
    RightClick(view, PointOf(view, viewer.GetModel().RowOf(c)));
    EXPECT_EQ(SelectedCaptions(viewer), QStringList{"c"});
}

TEST_F(ContentViewer, AMenuCommandRunsOnTheSelectionFromTheLastSelectedObject)
{
    for (TTestObject* object : {b, a, c})
        object->Offer("Open");
    viewer.SelectObject(a);
    viewer.SelectObject(c);
    popups.Choose = "Open";
    RightClick(viewer.GetItemView(), PointOf(viewer.GetItemView(), viewer.GetModel().RowOf(a)));
    // The click hits a, which is selected, so the command runs on both. c was selected last and
    // runs first, then a; each run is preceded by the host's line.
    EXPECT_EQ(log, QStringList({"host sees c Open", "c runs Open", "host sees a Open", "a runs Open"}));
}

TEST_F(ContentViewer, ADragFromTheListCarriesTheSelectedObjects)
{
    QStringList dragged;
    viewer.SetOnEndDrag([&](QObject*) {
        // Reads the drag in progress while it ends. The cast gives null for any other kind of
        // drag, and the loop guard then skips collecting.
        auto* drag = dynamic_cast<TNaxDirectoryObjectDragObject*>(TNaxDragControlObject::Current());
        for (int i = 0; drag && i < drag->Objects.Count(); ++i)
            dragged.append(drag->Objects.GetItem(i)->GetContentObject()->GetCaption());
    });
    viewer.SelectObject(c);
    viewer.SelectObject(a);
    QAbstractItemView& view = viewer.GetItemView();
    const QPoint point = PointOf(view, viewer.GetModel().RowOf(a));
    // The drag runs until it is given up; the press waits until the mouse has moved far enough.
    QTimer::singleShot(0, &view, [&view, point] {
        const QPoint away = point + QPoint(20, 20);
        QMouseEvent move(QEvent::MouseMove, away, view.viewport()->mapToGlobal(away), Qt::NoButton, Qt::RightButton, {});
        QApplication::sendEvent(view.viewport(), &move);
        QTimer::singleShot(0, &view, [&view] { QTest::keyClick(view.viewport(), Qt::Key_Escape); });
    });
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, point);
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, point);
    // The objects arrive in the order they were selected, c before a.
    EXPECT_EQ(dragged, QStringList({"c", "a"}));
}

TEST_F(ContentViewer, ADropOnAnObjectGoesThroughTheCoresRules)
{
    auto* target = new TDropTarget("T", &log);
    target->SetParent(root);
    target->DropOffers = {{"Legg til", true}};
    // The drag is built by hand with the viewer as its source, so the test can use its MIME data
    // without a real mouse drag.
    TNaxDirectoryObjectDragObject drag(&viewer);
    drag.Objects.Add(c->GetInterface());
    drag.StartShift = ssLeft;
    // The same MIME data serves both the enter event and the drop event below.
    const QMimeData* data = drag.CreateDrag()->mimeData();
    const auto enter = [&](TNaxDirectoryContentObject* object) {
        const QPoint point = PointOf(viewer.GetItemView(), viewer.GetModel().RowOf(object));
        QDragEnterEvent event(point, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewer.GetItemView().viewport(), &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(enter(a)) << "an object that takes no drops";
    EXPECT_TRUE(enter(target));
    const QPoint point = PointOf(viewer.GetItemView(), viewer.GetModel().RowOf(target));
    QDropEvent drop(point, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(viewer.GetItemView().viewport(), &drop);
    // The target logs first what it was offered, then the drop with the operation it offered,
    // "Legg til".
    EXPECT_EQ(log, QStringList({"T offers drop of [c] with shift 8", "T drops [c] by Legg til"}));
}

TEST(ContentViewerLifetime, ADirectoryControllerThatGoesTakesTheShownDirectoryWithIt)
{
    TNaxDirectoryContentListViewer viewer;
    {
        // The controller lives only in this block, so the viewer outlives it.
        TNaxDirectoryController controller;
        controller.SetRootDirectory(new TMadeDirectory("A"));
        (new TTestObject("b"))->SetParent(controller.GetRootDirectory());
        viewer.SetDirectoryController(&controller);
        // The one row is b.
        EXPECT_EQ(viewer.GetModel().rowCount(), 1);
    }
    // Once the controller is destroyed, the viewer has no content controller and no rows.
    EXPECT_EQ(viewer.GetContentController(), nullptr);
    EXPECT_EQ(viewer.GetModel().rowCount(), 0);
}

namespace {

// A 16 by 16 picture, fuchsia (the transparent colour of its lower-left pixel) but for the square.
QImage PictureWithSquare(const QRect& square, const QColor& colour)
{
    // RGB32 has no alpha channel, so transparency comes only from the fuchsia fill, which the mask
    // picks out.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    QPainter(&picture).fillRect(square, colour);
    return picture;
}

} // namespace

// An object's overlay is an overlay number of the image list: the picture made that overlay is
// drawn over the lower-left quarter of the object's picture.
TEST(ContentModel, AnObjectsOverlayIsTheListsOverlayPictureDrawnOverItsPicture)
{
    TNaxPlatformImageList images(16, 16);
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        // The square covers pixels 2 to 13, leaving a fuchsia border. The three pictures are red,
        // green and blue.
        const QImage picture = PictureWithSquare({2, 2, 12, 12}, colour);
        images.Add(picture, NaxTransparentColourMask(picture));
    }
    // Makes picture 2, the blue one, overlay 0. Overlay 1 is never made, so it reports -1.
    images.Overlay(2, 0);
    EXPECT_EQ(images.OverlayImageIndex(0), 2);
    EXPECT_EQ(images.OverlayImageIndex(1), -1);
    // The list holds pictures 0 to 2 only, so 3 is refused.
    EXPECT_ANY_THROW(images.Overlay(3, 1));

    TNaxOwnedContentObject<TMadeDirectory> root(new TMadeDirectory("A"));
    for (const int overlay : {0, 1, -1}) {
        auto* object = new TTestObject(QString::number(overlay));
        object->SetParent(root.get());
        object->SetImageIndex(0);
        // The objects get overlays 0, 1 and -1 and land in rows 0, 1 and 2.
        object->SetOverlayIndex(overlay);
    }
    TNaxDirectoryContentModel model;
    model.SetImages(&images, &images);
    model.Fill(root.get(), false, {});
    const auto shown = [&](int row) {
        return model.data(model.index(row, 0), Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
    };
    // (4, 12) is in the lower-left quarter, where the blue overlay is drawn. (12, 4) is outside
    // that quarter and shows the red base. (15, 0) lies in the fuchsia border, which is
    // transparent.
    EXPECT_EQ(shown(0).pixelColor(4, 12), QColor(Qt::blue));
    EXPECT_EQ(shown(0).pixelColor(12, 4), QColor(Qt::red));
    EXPECT_EQ(shown(0).pixelColor(15, 0).alpha(), 0);
    // Overlay 1 was never made, and -1 is none: the plain picture.
    for (const int row : {1, 2})
        EXPECT_EQ(shown(row).pixelColor(4, 12), QColor(Qt::red)) << row;
}
