// The emulator window: the skin shaped like the unit with its key buttons and the LCD, or (stretch
// mode) a plain resizable window showing the whole picture scaled. It maps PC keys and clicks to
// unit keys, offers Screen Copy, Key Help and Exit, and tracks its position for <exe>.ini.
#pragma once

#include <QAction>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <mutex>
#include <string>
#include <vector>

#include "host/KeyButton.h"
#include "host/LcdDisplay.h"

class tEmulatorWindow : public QWidget, public tLcdListener {
public:
    tEmulatorWindow(bool kindIs4, bool stretch, const std::string& baseName);
    ~tEmulatorWindow() override;

    bool StretchMode() const { return mStretch; }
    void SetStretchMode(bool stretch);
    // The last position of the window's top-left corner.
    QPoint SavedPosition() const { return mPosition; }
    const std::vector<tKeyButton*>& Buttons() const { return mButtons; }
    const QRegion& SkinRegion() const { return mRegion; }

    // Menu commands.
    void ScreenCopy();
    void ShowKeyHelp();
    void Exit();

    void LcdChanged() override;
    void LcdScreenCopy(const QImage& image) override;

protected:
    // The hand-overs that LcdChanged and LcdScreenCopy left for the GUI thread.
    void customEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // A PC key that is down. Its release waits a moment before it reaches the unit: a press of
    // the same key at the release's own time means the two were an auto-repeat pair that Qt
    // did not mark, and the key never went up.
    struct tHeldPcKey {
        int32_t virtualKey = 0;
        quint64 releaseTime = 0;
        int releaseTimer = 0;  // 0: no release waiting
    };
    // How long a release waits for the press of its repeat pair, and how far apart (in event
    // time) the two may be.
    static constexpr int kRepeatPairWaitMs = 50;
    static constexpr quint64 kRepeatPairGapMs = 10;

    void _SendKey(int32_t unitKey, bool down);
    void _KeyFromKeyboard(QKeyEvent* event, bool down);
    void _DeliverPcKey(int32_t virtualKey, bool down);
    std::vector<tHeldPcKey>::iterator _HeldPcKey(int32_t virtualKey);
    void _ReleaseHeldPcKey(std::vector<tHeldPcKey>::iterator held);
    void _BuildMenu();
    QRect _PictureRect() const;
    QRect _LcdUpdateRect() const;

    bool mKindIs4;
    QImage mSkin;
    QImage mStretchPicture;  // the skin on the window background outside the case
    QRegion mRegion;
    bool mStretch = false;
    QString mBaseName;
    QPoint mPosition;
    QMenuBar* mMenuBar = nullptr;
    std::vector<tKeyButton*> mButtons;
    bool mDragging = false;
    QPoint mDragOffset;
    bool mAdjustingSize = false;
    std::vector<tHeldPcKey> mHeldPcKeys;

    // What the unit's threads hand to the GUI thread, under mPendingMutex.
    std::mutex mPendingMutex;
    bool mLcdPending = false;
    QImage mPendingCopy;
};

// Runs the window until the unit powers off, writes the window position to <exe>.ini and ends
// the process at once with _exit: no task thread is joined and no global destructor runs.
[[noreturn]] void EmulatorWindowMain(int argc, char** argv);
