// The modal "Key Help" dialog of the emulator window: which PC key presses which unit key.
#pragma once

#include <QDialog>

class tKeyHelpDialog : public QDialog {
public:
    explicit tKeyHelpDialog(QWidget* parent);
};
