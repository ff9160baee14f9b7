/*
 * Widens popup menu items by a check column and paints each in passes: the bare row, the item
 * without its check moved past the column, then the check if it is set. Measuring and painting
 * both take the width from CheckColumn, so the room reserved matches the shift. Separators,
 * tear-offs, scrollers and empty areas go to the base style unchanged.
 */
#include "platform/PictureMenuStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

// The check mark's column: as wide as a line of the menu's text is high.
int CheckColumn(const QStyleOption& option) { return option.fontMetrics.height() + 4; }

bool IsItem(const QStyleOptionMenuItem& item)
{
    return item.menuItemType != QStyleOptionMenuItem::Separator && item.menuItemType != QStyleOptionMenuItem::TearOff &&
           item.menuItemType != QStyleOptionMenuItem::Scroller && item.menuItemType != QStyleOptionMenuItem::EmptyArea;
}

void DrawCheck(QPainter& p, const QStyleOptionMenuItem& item, const QRect& column)
{
    // A disabled item keeps the disabled text colour even while it is selected.
    const bool selected = (item.state & QStyle::State_Selected) && (item.state & QStyle::State_Enabled);
    const QPalette::ColorGroup group = item.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled;
    const QColor colour = item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    // Leaves 4 pixels on each side but does not go below 6: a column of 20 by 24 gives a mark of
    // 12, drawn with a stroke 2 wide.
    const int side = std::max(6, std::min(column.width(), column.height()) - 8);
    const QRectF box(column.center().x() - side / 2.0 + 0.5, column.center().y() - side / 2.0 + 0.5, side, side);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (item.checkType == QStyleOptionMenuItem::Exclusive) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(box.center(), side / 4.0, side / 4.0);
    } else {
        QPen pen(colour, std::max(1.5, side / 6.0));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        const QPointF mark[3] = {{box.left(), box.top() + box.height() * 0.55},
                                 {box.left() + box.width() * 0.38, box.bottom() - box.height() * 0.1},
                                 {box.right(), box.top() + box.height() * 0.15}};
        p.drawPolyline(mark, 3);
    }
    p.restore();
}

} // namespace

PictureMenuStyle* PictureMenuStyle::Instance()
{
    // The application deletes the style as its child; the QPointer then reads null, and the next
    // call makes a new one instead of returning a dangling pointer.
    static QPointer<PictureMenuStyle> style;
    if (!style) {
        style = new PictureMenuStyle;
        style->setParent(qApp);
    }
    return style.data();
}

QSize PictureMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                         const QWidget* widget) const
{
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type == CT_MenuItem && item && IsItem(*item)) s.rwidth() += CheckColumn(*option);
    return s;
}

void PictureMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item || !IsItem(*item)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const int column = CheckColumn(*option);
    // The row's face (and its highlight) across the whole width first,
    QStyleOptionMenuItem face = *item;
    // With text, picture and check cleared, the base style paints only the background and
    // highlight, so the check column is highlighted along with the rest of the row.
    face.text.clear();
    face.icon = QIcon();
    face.checkType = QStyleOptionMenuItem::NotCheckable;
    face.checked = false;
    face.menuItemType = QStyleOptionMenuItem::Normal;
    QProxyStyle::drawControl(CE_MenuItem, &face, painter, widget);
    // then the item as the style draws it, without its check and moved right past the check's
    // column; its face's left edge falls in that column and is left out,
    QStyleOptionMenuItem moved = *item;
    // Only the left edge moves, so the right edge, and what is aligned to it, stays put: with a
    // font 16 high the column is 20 and the item starts 20 pixels further in.
    moved.rect.setLeft(item->rect.left() + column);
    moved.checkType = QStyleOptionMenuItem::NotCheckable;
    moved.checked = false;
    painter->save();
    // The extra 2 pixels cut off the moved face's left border; intersecting keeps any clip the
    // painter already had.
    painter->setClipRect(moved.rect.adjusted(2, 0, 0, 0), Qt::IntersectClip);
    QProxyStyle::drawControl(CE_MenuItem, &moved, painter, widget);
    painter->restore();
    // and the check in its column.
    if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked)
        DrawCheck(*painter, *item, QRect(item->rect.left() + 2, item->rect.top(), column, item->rect.height()));
}
