#pragma once

#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QMdiArea;
class QScrollBar;

// The caption a button of the given width shows: the full caption when it fits, else as many
// leading characters as fit followed by "..." (at least the first character). hint tells
// whether the full caption must show as a tool tip. textWidth measures a text in the
// button's font; glyphWidth is 0 for a button without a picture.
QString llShortenCaption(const QString& caption, const std::function<int(const QString&)>& textWidth,
                         int buttonWidth, int glyphWidth, bool& hint);

// How a task bar's buttons stand: in rows of 24 pixels that share the width (horizontal), or
// one below the other in a single column (vertical).
enum TllTaskBarKind { lltbHorizontal, lltbVertical };

// How the buttons of a task bar are laid out.
struct TllTaskBarLayout {
    int Rows = 1;
    int Columns = 1;
    int ButtonWidth = 0;
    bool ScrollBar = false;
};
// pictureWidth: the room of the bar's picture, 0 without one.
TllTaskBarLayout llLayoutButtons(int width, int height, int buttons, int minButtonWidth, int maxButtonWidth,
                                 int pictureWidth);
// One column as wide as the bar; the rows that fit, fewer when a scroll bar is needed below.
TllTaskBarLayout llLayoutVerticalButtons(int width, int height, int buttons, int pictureWidth);
// The size the bar takes when asked for this one: whole rows of buttons, and room for at
// least one button, the scroll bar and the picture.
QSize llSnapSize(const QSize& size, TllTaskBarKind kind, int minButtonWidth, int pictureWidth);
// Where a picture is drawn in its area: stretched over it, or with its proportions kept,
// shrunk to the area (and, with maximize, enlarged to the area's width), centred or at the
// area's top left.
QRect llPictureTarget(const QSize& picture, const QRect& area, bool keepRatio, bool maximize, bool centered);

// A button of the task bar: it stands for one sub-window and keeps its full caption.
class TllTaskButton final : public QToolButton {
    Q_OBJECT
public:
    TllTaskButton(QMdiSubWindow* form, QWidget* parent);

    QMdiSubWindow* Form() const { return m_form; }
    const QString& FullCaption() const { return m_fullCaption; }
    void SetFullCaption(const QString& caption) { m_fullCaption = caption; }

private:
    QPointer<QMdiSubWindow> m_form;
    QString m_fullCaption;
};

// A bar with one button per sub-window of a multiple-document area, like the desktop's task
// bar: the active window's button is pressed and bold, a click brings its window forward, or
// minimises the active one (hidden, while HideMinimizedMDI is set) and restores it again.
// Buttons follow the windows' captions and icons; a caption wider than its button ends in
// "..." with the full caption as tool tip. Buttons share the width between MinButtonWidth and
// MaxButtonWidth; when even the smallest do not fit, a scroll bar pages through them, keeping
// the active button in view. The bar's size snaps to whole rows, and the edges away from the
// side its owner placed it on can be dragged. A background tile and a picture at one end may
// decorate it. The bar follows the area by its signals and the windows' events.
class TllTaskBar final : public QWidget {
    Q_OBJECT
public:
    enum TPictureAlign { paLeftTop, paRightBottom };
    // The side of its parent that the owner placed the bar on.
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
    static constexpr int kRowHeight = 24;
    static constexpr int kButtonHeight = 22;
    static constexpr int kScrollBarWidth = 16;

    explicit TllTaskBar(QMdiArea* area, QWidget* parent = nullptr);

    int ButtonCount() const { return int(m_buttons.size()); }
    TllTaskButton* Button(int index) const { return m_buttons.at(index); }
    TllTaskButton* ButtonOf(const QMdiSubWindow* form) const;
    int ButtonWidth() const { return m_buttonWidth; }
    // The index of the first button on the visible page.
    int FirstVisible() const { return m_firstVisible; }
    QScrollBar* ScrollBar() const { return m_scrollBar; }

    TllTaskBarKind GetKind() const { return m_kind; }
    void SetKind(TllTaskBarKind value);
    TAlign GetAlign() const { return m_align; }
    void SetAlign(TAlign value) { m_align = value; }
    bool GetFlat() const { return m_flat; }
    void SetFlat(bool value);
    // The bar's background shows through the buttons' faces.
    bool GetButtonTransparent() const { return m_buttonTransparent; }
    void SetButtonTransparent(bool value);
    bool GetHideMinimizedMDI() const { return m_hideMinimizedMDI; }
    // Hides the minimised windows at once, or shows them minimised.
    void SetHideMinimizedMDI(bool value);
    int GetMinButtonWidth() const { return m_minButtonWidth; }
    int GetMaxButtonWidth() const { return m_maxButtonWidth; }
    // A value that crosses the other limit is ignored.
    void SetMinButtonWidth(int value);
    void SetMaxButtonWidth(int value);
    bool GetSynchronizeCaption() const { return m_synchronizeCaption; }
    void SetSynchronizeCaption(bool value);
    bool GetSynchronizeIcon() const { return m_synchronizeIcon; }
    void SetSynchronizeIcon(bool value);
    const QPixmap& GetPicture() const { return m_picture; }
    // Also widens the bar so that a button, the scroll bar and the picture fit.
    void SetPicture(const QPixmap& picture);
    TPictureAlign GetPictureAlign() const { return m_pictureAlign; }
    void SetPictureAlign(TPictureAlign value);
    int GetPictureWidth() const { return m_pictureWidth; }
    void SetPictureWidth(int value);
    // Tiled over the bar's background from its top left corner.
    const QPixmap& GetBitmap() const { return m_bitmap; }
    void SetBitmap(const QPixmap& bitmap);
    bool GetPictureBevel() const { return m_pictureBevel; }
    void SetPictureBevel(bool value);
    bool GetPictureCentered() const { return m_pictureCentered; }
    void SetPictureCentered(bool value);
    bool GetPictureRatio() const { return m_pictureRatio; }
    void SetPictureRatio(bool value);
    bool GetPictureMaximize() const { return m_pictureMaximize; }
    void SetPictureMaximize(bool value);
    // The colour of the picture's bottom left pixel is left out where it is drawn.
    bool GetPictureTransparent() const { return m_pictureTransparent; }
    void SetPictureTransparent(bool value);

    // Adds the buttons of new windows, drops those of closed ones and presses the active one.
    void Synchronize();
    // The picture's area; empty without one.
    QRect PictureRect() const;
    // The edges under the point that a drag with the left button would move.
    Qt::Edges DragEdgesAt(const QPoint& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void AddButton(QMdiSubWindow* form);
    void RemoveButton(TllTaskButton* button);
    void SelectActiveButton();
    void ShortenCaption(TllTaskButton& button) const;
    void ButtonClicked(TllTaskButton& button);
    void LayoutButtons();
    void PlaceButtons();
    void Scroll(int action);
    void ScheduleSynchronize();
    void HideIfMinimized(QMdiSubWindow* form) const;
    int PictureRoom() const;
    void ApplySizeLimits();
    void StyleButton(TllTaskButton& button) const;
    void DragTo(const QPoint& point);

    QMdiArea* m_area;
    QScrollBar* m_scrollBar;
    QList<TllTaskButton*> m_buttons;
    TllTaskBarKind m_kind = lltbHorizontal;
    TAlign m_align = alBottom;
    bool m_flat = false;
    bool m_buttonTransparent = false;
    bool m_hideMinimizedMDI = true;
    int m_minButtonWidth = 22;
    int m_maxButtonWidth = 150;
    bool m_synchronizeCaption = true;
    bool m_synchronizeIcon = true;
    QPixmap m_picture;
    TPictureAlign m_pictureAlign = paRightBottom;
    int m_pictureWidth = 22;
    QPixmap m_bitmap;
    bool m_pictureBevel = false;
    bool m_pictureCentered = true;
    bool m_pictureRatio = true;
    bool m_pictureMaximize = true;
    bool m_pictureTransparent = false;
    int m_buttonWidth = 150;
    TllTaskBarLayout m_layout;
    int m_firstVisible = 0;
    int m_activeIndex = -1;
    bool m_synchronizePending = false;
    Qt::Edges m_dragEdges;
};
