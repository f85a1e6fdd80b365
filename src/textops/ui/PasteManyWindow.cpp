/*
 * A small tool dialog that asks how many times to paste. The constructor builds a spin box with a
 * labelled buddy and OK and "Anuluj" buttons wired to accept() and reject(). ask() runs the dialog
 * modally and returns the spin box value on accept, or nothing otherwise. The spin box belongs to
 * the dialog, so the last count entered is shown again on the next call.
 */
#include "textops/ui/PasteManyWindow.h"

#include "app/WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace kalmo {

PasteManyWindow::PasteManyWindow(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("Tf_WklejWilokrotnie"));
    setWindowTitle(QStringLiteral("Wklej wielokrotnie ..."));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Wklej tekst znajdujący się w schowku"), this);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    m_count = new QSpinBox(this);
    m_count->setObjectName(QStringLiteral("SpinEdit1"));
    label->setBuddy(m_count);
    m_count->setAccessibleName(QStringLiteral("Ile razy wkleić tekst ze schowka"));
    // The range starts at 0, so ask() can return a count of zero.
    m_count->setRange(0, INT_MAX);
    // The starting count of 2 applies only until the user changes it, because later calls keep the
    // last value.
    m_count->setValue(2);
    row->addWidget(m_count, 1);
    row->addWidget(new QLabel(QStringLiteral("razy"), this));
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    // OK is the default button, so pressing Enter in the spin box accepts the dialog.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc rejects as well
}

std::optional<int> PasteManyWindow::ask()
{
    // The text is selected before the spin box takes focus, so typing replaces the previous count
    // instead of adding to it.
    m_count->selectAll();
    m_count->setFocus();
    centreOnScreen(this, parentWidget());
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_count->value();
}

}  // namespace kalmo
