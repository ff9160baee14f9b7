#pragma once

// Internal to the platform layer: how popup menus whose items carry pictures are drawn.

#include <QProxyStyle>

// The widget styles put an item's picture where its check mark would go and show a checked
// picture only as a sunken frame, so the current choice of a menu of pictures cannot be told
// at a glance. Here a menu item keeps its picture and draws its check mark (a bullet for a radio
// check) in a column of its own to the picture's left; the rest is the application's style.
class PictureMenuStyle : public QProxyStyle {
public:
    // The one instance every menu with pictures shares; the application owns it.
    static PictureMenuStyle* Instance();

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

private:
    PictureMenuStyle() = default;
};
