// One key of the unit on the skin: a child widget drawn from its up and down pictures. A left
// click presses the unit key, releasing or dragging off the button releases it.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

#include "host/KeyTable.h"

class tKeyButton : public QWidget {
public:
    // send(unitKey, down) delivers the key to the unit.
    tKeyButton(QWidget* parent, const tKeyRow& row, std::function<void(int32_t, bool)> send);

    const tKeyRow& Row() const { return mRow; }
    // Shows the button pressed or released (the keyboard path uses this).
    void SetShownPressed(bool pressed);
    bool ShownPressed() const { return mShownPressed; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void _Release();

    const tKeyRow& mRow;
    std::function<void(int32_t, bool)> mSend;
    QPixmap mUp;
    QPixmap mDown;
    bool mShownPressed = false;
    bool mMouseHeld = false;
};
