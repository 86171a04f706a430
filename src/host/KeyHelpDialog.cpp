#include "host/KeyHelpDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "host/HostTexts.h"

namespace {

constexpr tTextArray kTitle = HOST_ALL_LANGUAGES("Key Help");
constexpr tTextArray kOk = HOST_ALL_LANGUAGES("OK");
constexpr tTextArray kHelp = HOST_ALL_LANGUAGES(
    "ENT\t\tEnter\nEXIT\t\tEsc\nPAGES\t\tF1\nMENU\t\tF2\nWPT\t\tF3\nZOUT\t\t- (Number pad "
    "minus) or A\nZIN\t\t+ (Number pad plus) or Z\nPWR\t\tEnd (hold it down for a second to "
    "switch off)\n\nThe arrow keys control the arrow rocker key.");

}  // namespace

tKeyHelpDialog::tKeyHelpDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(HostText(kTitle));
    auto* layout = new QVBoxLayout(this);
    // Lines with tab stops become a two-column grid; the others are plain lines.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    int row = 0;
    for (const QString& line : QString(HostText(kHelp)).split('\n')) {
        const QStringList cells = line.split("\t\t");
        if (cells.size() == 2) {
            grid->addWidget(new QLabel(cells[0]), row, 0);
            grid->addWidget(new QLabel(cells[1]), row, 1);
        } else {
            grid->addWidget(new QLabel(line), row, 0, 1, 2);
        }
        ++row;
    }
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(HostText(kOk), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
