#include "host/KeyButton.h"

#include <QMouseEvent>
#include <QPainter>

tKeyButton::tKeyButton(QWidget* parent, const tKeyRow& row, std::function<void(int32_t, bool)> send)
    : QWidget(parent),
      mRow(row),
      mSend(std::move(send)),
      mUp(row.upPicture),
      mDown(row.downPicture) {
    setObjectName(row.name);
    setGeometry(row.x, row.y, row.width, row.height);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void tKeyButton::SetShownPressed(bool pressed) {
    if (mShownPressed == pressed) return;
    mShownPressed = pressed;
    update();
}

void tKeyButton::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QPixmap& picture = mShownPressed ? mDown : mUp;
    if (!picture.isNull()) painter.drawPixmap(event->rect(), picture, event->rect());
}

void tKeyButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || mMouseHeld) return;
    mMouseHeld = true;
    SetShownPressed(true);
    if (mRow.unitKey >= 0) mSend(mRow.unitKey, true);
    if (mRow.secondUnitKey >= 0) mSend(mRow.secondUnitKey, true);
}

void tKeyButton::mouseMoveEvent(QMouseEvent* event) {
    if (!mMouseHeld) return;
    const QPoint p = event->position().toPoint();
    if (p.x() < 0 || p.y() < 0 || p.x() >= width() || p.y() >= height()) _Release();
}

void tKeyButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) _Release();
}

// A quick second click is a second press, not a double-click of the window.
void tKeyButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void tKeyButton::_Release() {
    if (!mMouseHeld) return;
    mMouseHeld = false;
    SetShownPressed(false);
    if (mRow.unitKey >= 0) mSend(mRow.unitKey, false);
    if (mRow.secondUnitKey >= 0) mSend(mRow.secondUnitKey, false);
}
