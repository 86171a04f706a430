#include "host/EmulatorWindow.h"

#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "host/EmulatorHooks.h"
#include "host/HostFileNames.h"
#include "host/HostTexts.h"
#include "host/IniFile.h"
#include "host/KeyHelpDialog.h"
#include "host/ProductModel.h"
#include "host/SkinRegion.h"
#include "host/WindowPlacement.h"
#include "kernel/tasks/Scheduler.h"

namespace {

constexpr tTextArray kTitleSkinned = HOST_ALL_LANGUAGES(" Emulator (Hold down power key to exit)");
constexpr tTextArray kTitleStretch = HOST_ALL_LANGUAGES(" Emulator");
constexpr tTextArray kMenuFile = HOST_ALL_LANGUAGES("&File");
constexpr tTextArray kMenuExit = HOST_ALL_LANGUAGES("E&xit");
constexpr tTextArray kMenuEdit = HOST_ALL_LANGUAGES("&Edit");
constexpr tTextArray kMenuScreenCopy = HOST_ALL_LANGUAGES("&Screen Copy");
constexpr tTextArray kMenuHelp = HOST_ALL_LANGUAGES("&Help");
constexpr tTextArray kMenuKeys = HOST_ALL_LANGUAGES("&Keys");

constexpr char kPositionSection[] = "WINDOW POSITION";
// The one event the window receives from other threads.
constexpr QEvent::Type kPendingEvent = QEvent::User;
const QColor kBackground(64, 64, 64);

}  // namespace

tEmulatorWindow::tEmulatorWindow(bool kindIs4, bool stretch, const std::string& baseName)
    : mKindIs4(kindIs4), mBaseName(QString::fromStdString(baseName)) {
    tSkin skin = LoadSkin(kindIs4, kBackground.rgb());
    mSkin = std::move(skin.picture);
    mStretchPicture = std::move(skin.onBackground);
    mRegion = std::move(skin.region);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    _BuildMenu();
    // A window created in stretch mode has no buttons; the skin's own pictures show the keys.
    if (!stretch) {
        for (const tKeyRow& row : KeyTable(kindIs4)) {
            mButtons.push_back(
                new tKeyButton(this, row, [this](int32_t key, bool down) { _SendKey(key, down); }));
        }
    }
    mStretch = !stretch;  // so that SetStretchMode applies the mode
    SetStretchMode(stretch);
    LcdSetListener(this);
}

tEmulatorWindow::~tEmulatorWindow() { LcdSetListener(nullptr); }

void tEmulatorWindow::_BuildMenu() {
    mMenuBar = new QMenuBar(this);
    QMenu* file = mMenuBar->addMenu(HostText(kMenuFile));
    QAction* exit = file->addAction(HostText(kMenuExit));
    connect(exit, &QAction::triggered, this, [this] { Exit(); });
    QMenu* edit = mMenuBar->addMenu(HostText(kMenuEdit));
    QAction* copy = edit->addAction(HostText(kMenuScreenCopy));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(copy, &QAction::triggered, this, [this] { ScreenCopy(); });
    QMenu* help = mMenuBar->addMenu(HostText(kMenuHelp));
    QAction* keys = help->addAction(HostText(kMenuKeys));
    connect(keys, &QAction::triggered, this, [this] { ShowKeyHelp(); });
    // The accelerators work while the menu bar is hidden; Delete and F5 are taken and do nothing.
    addAction(copy);
    for (QKeySequence idle : {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_F5)}) {
        auto* action = new QAction(this);
        action->setShortcut(idle);
        addAction(action);
    }
}

void tEmulatorWindow::SetStretchMode(bool stretch) {
    if (stretch == mStretch) return;
    mStretch = stretch;
    const bool visible = isVisible();
    const QPoint position = mPosition;
    setWindowTitle(mBaseName + HostText(stretch ? kTitleStretch : kTitleSkinned));
    if (stretch) {
        clearMask();
        setWindowFlags(Qt::Window);
        mMenuBar->show();
        for (tKeyButton* button : mButtons) button->hide();
        setMinimumSize(60, 120);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(kSkinWidth, kSkinHeight + mMenuBar->sizeHint().height());
    } else {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        mMenuBar->hide();
        for (tKeyButton* button : mButtons) button->show();
        setFixedSize(kSkinWidth, kSkinHeight);
        setMask(mRegion);
        if (visible) move(position);
    }
    if (visible) show();
    update();
}

QRect tEmulatorWindow::_PictureRect() const {
    if (!mStretch) return QRect(0, 0, kSkinWidth, kSkinHeight);
    const int top = mMenuBar->isVisible() ? mMenuBar->height() : 0;
    return QRect(0, top, width(), height() - top);
}

QRect tEmulatorWindow::_LcdUpdateRect() const { return mStretch ? rect() : kSkinLcdRect; }

void tEmulatorWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QImage lcd = LcdImage();
    if (!mStretch) {
        painter.drawImage(0, 0, mSkin);
        if (!lcd.isNull()) painter.drawImage(kSkinLcdRect.topLeft(), lcd);
        return;
    }
    QImage picture = mStretchPicture;
    if (!lcd.isNull()) {
        QPainter composer(&picture);
        composer.drawImage(kSkinLcdRect.topLeft(), lcd);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), kBackground);
    painter.drawImage(_PictureRect(), picture);
}

void tEmulatorWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (mStretch) {
        mMenuBar->setGeometry(0, 0, width(), mMenuBar->sizeHint().height());
        // Keep the picture's proportions: a changed height sets the width, else the width sets
        // the height.
        if (!mAdjustingSize) {
            const int bar = mMenuBar->sizeHint().height();
            const QSize old = event->oldSize();
            int w = width(), h = height();
            if (old.isValid() && h != old.height()) {
                w = (h - bar) * kSkinWidth / kSkinHeight;
            } else {
                h = w * kSkinHeight / kSkinWidth + bar;
            }
            if (w != width() || h != height()) {
                mAdjustingSize = true;
                resize(w, h);
                mAdjustingSize = false;
            }
        }
    }
    update(_LcdUpdateRect());
}

// The unit's threads leave their requests under a mutex and wake the GUI thread with an empty
// event that no code of ours reads. A queued call carrying a function object would hand that
// object over through Qt's own event-queue synchronisation, which ThreadSanitizer cannot see.
void tEmulatorWindow::LcdChanged() {
    {
        std::lock_guard lock(mPendingMutex);
        if (mLcdPending) return;
        mLcdPending = true;
    }
    QCoreApplication::postEvent(this, new QEvent(kPendingEvent));
}

void tEmulatorWindow::LcdScreenCopy(const QImage& image) {
    {
        std::lock_guard lock(mPendingMutex);
        mPendingCopy = image;
    }
    QCoreApplication::postEvent(this, new QEvent(kPendingEvent));
}

void tEmulatorWindow::customEvent(QEvent* /*event*/) {
    bool lcd;
    QImage copy;
    {
        std::lock_guard lock(mPendingMutex);
        lcd = mLcdPending;
        mLcdPending = false;
        copy.swap(mPendingCopy);
    }
    if (lcd) update(_LcdUpdateRect());
    if (!copy.isNull()) QGuiApplication::clipboard()->setImage(copy);
}

void tEmulatorWindow::_SendKey(int32_t unitKey, bool down) {
    const tEmulatorHooks& hooks = EmulatorHooks();
    void (*deliver)(int32_t) = down ? hooks.keyPress : hooks.keyRelease;
    if (!deliver) return;
    IrqEnter();
    deliver(unitKey);
    IrqLeave();
}

void tEmulatorWindow::_DeliverPcKey(int32_t virtualKey, bool down) {
    for (const tKeyRow& row : KeyTable(mKindIs4)) {
        if (row.firstPcKey != virtualKey && row.secondPcKey != virtualKey) continue;
        for (tKeyButton* button : mButtons) {
            if (&button->Row() == &row) button->SetShownPressed(down);
        }
        _SendKey(row.unitKey, down);
        if (row.secondUnitKey >= 0) _SendKey(row.secondUnitKey, down);
    }
}

std::vector<tEmulatorWindow::tHeldPcKey>::iterator tEmulatorWindow::_HeldPcKey(int32_t virtualKey) {
    return std::find_if(
        mHeldPcKeys.begin(), mHeldPcKeys.end(),
        [virtualKey](const tHeldPcKey& held) { return held.virtualKey == virtualKey; });
}

void tEmulatorWindow::_ReleaseHeldPcKey(std::vector<tHeldPcKey>::iterator held) {
    if (held->releaseTimer != 0) killTimer(held->releaseTimer);
    const int32_t virtualKey = held->virtualKey;
    mHeldPcKeys.erase(held);
    _DeliverPcKey(virtualKey, false);
}

// A held PC key is a held unit key: one press, then one release when the key really goes up.
// Auto-repeat events that Qt marks are dropped; a repeat pair it did not mark (the X server's
// release and press at one time, the press read a moment after the release) is recognised by
// the press arriving at the release's time while the release waits.
void tEmulatorWindow::_KeyFromKeyboard(QKeyEvent* event, bool down) {
    const int32_t virtualKey = VirtualKeyFromQt(event->key(), event->modifiers());
    if (virtualKey == 0) {
        event->ignore();
        return;
    }
    if (event->isAutoRepeat()) return;
    const auto held = _HeldPcKey(virtualKey);
    const quint64 time = event->timestamp();
    if (!down) {
        if (held == mHeldPcKeys.end()) {
            _DeliverPcKey(virtualKey, false);
        } else if (held->releaseTimer == 0) {
            held->releaseTime = time;
            held->releaseTimer = startTimer(kRepeatPairWaitMs, Qt::PreciseTimer);
            if (held->releaseTimer == 0) _ReleaseHeldPcKey(held);
        }
        return;
    }
    if (held != mHeldPcKeys.end()) {
        if (held->releaseTimer == 0) return;  // already down
        if (time >= held->releaseTime && time - held->releaseTime <= kRepeatPairGapMs) {
            killTimer(held->releaseTimer);
            held->releaseTimer = 0;
            return;
        }
        _ReleaseHeldPcKey(held);
    }
    mHeldPcKeys.push_back(tHeldPcKey{virtualKey, 0, 0});
    _DeliverPcKey(virtualKey, true);
}

void tEmulatorWindow::timerEvent(QTimerEvent* event) {
    const auto held = std::find_if(
        mHeldPcKeys.begin(), mHeldPcKeys.end(),
        [event](const tHeldPcKey& key) { return key.releaseTimer == event->timerId(); });
    if (held == mHeldPcKeys.end()) {
        QWidget::timerEvent(event);
        return;
    }
    _ReleaseHeldPcKey(held);
}

void tEmulatorWindow::keyPressEvent(QKeyEvent* event) { _KeyFromKeyboard(event, true); }

void tEmulatorWindow::keyReleaseEvent(QKeyEvent* event) { _KeyFromKeyboard(event, false); }

// The case can be dragged by any point that is not a key (in stretch mode, by the picture).
void tEmulatorWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    mDragging = true;
    mDragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void tEmulatorWindow::mouseMoveEvent(QMouseEvent* event) {
    if (mDragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - mDragOffset);
}

void tEmulatorWindow::mouseReleaseEvent(QMouseEvent* /*event*/) { mDragging = false; }

void tEmulatorWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    mDragging = false;
    SetStretchMode(!mStretch);
}

void tEmulatorWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    mPosition = frameGeometry().topLeft();
}

void tEmulatorWindow::closeEvent(QCloseEvent* event) {
    // The window stays until the unit has powered off and the process ends.
    event->ignore();
    Exit();
}

void tEmulatorWindow::ScreenCopy() {
    LcdRequestScreenCopy();
    if (void (*redraw)(int32_t) = EmulatorHooks().requestRedraw) {
        IrqEnter();
        redraw(2);
        IrqLeave();
    }
}

void tEmulatorWindow::ShowKeyHelp() {
    tKeyHelpDialog dialog(this);
    dialog.exec();
}

void tEmulatorWindow::Exit() {
    if (void (*powerOff)() = EmulatorHooks().postPowerOff) {
        IrqEnter();
        powerOff();
        IrqLeave();
    } else {
        RequestEmulatorExit();
    }
}

void EmulatorWindowMain(int argc, char** argv) {
    static int qtArgc = argc;
    QApplication app(qtArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const bool kindIs4 = IdentifyProduct();
    const std::string& baseName = ExecutableBaseName();
    const bool stretch = baseName.find("Stretch") != std::string::npos;
    LcdCreate();
    tEmulatorWindow window(kindIs4, stretch, baseName);

    const std::string& ini = HostFileNames().settingsFile;
    QList<QRect> workAreas;
    for (QScreen* screen : QGuiApplication::screens())
        workAreas.append(screen->availableGeometry());
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    window.move(PlaceEmulatorWindow(tIniFile::GetInt32(ini, kPositionSection, "X"),
                                    tIniFile::GetInt32(ini, kPositionSection, "Y"), workAreas,
                                    primary, window.frameSize()));
    window.show();
    window.activateWindow();

    int code = 0;
    if (!EmulatorExitRequested()) code = QApplication::exec();

    LcdDestroy();
    const QPoint position = window.SavedPosition();
    if (!tIniFile::WriteString(ini, kPositionSection, "X", std::to_string(position.x())) ||
        !tIniFile::WriteString(ini, kPositionSection, "Y", std::to_string(position.y()))) {
        std::fprintf(stderr, "Cannot write the window position to %s\n", ini.c_str());
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}
