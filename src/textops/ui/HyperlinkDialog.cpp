#include "textops/ui/HyperlinkDialog.h"

#include "textops/Inserts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalmo {

HyperlinkDialog::HyperlinkDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tf_Hiperlacze"));
    setWindowTitle(QStringLiteral("Hiperłącze"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Informacje o hiperłączu: "), this);
    auto* form = new QFormLayout(group);
    m_type = new QComboBox(group);
    m_type->setObjectName(QStringLiteral("cb_TypHiperlacza"));
    m_type->addItems(hyperlinkTypes());
    // On this non-editable box, setCurrentText selects a matching item if one exists; otherwise
    // the current item stays unchanged.
    m_type->setCurrentText(QStringLiteral("http://"));
    m_address = new QLineEdit(group);
    m_address->setObjectName(QStringLiteral("cd_Adres"));
    m_address->setMinimumWidth(260);
    form->addRow(QStringLiteral("&Typ:"), m_type);
    form->addRow(QStringLiteral("Adres &URL:"), m_address);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("sb_OK"));
    m_ok->setDefault(true);
    // Starts disabled because the address starts empty; the textChanged handler below keeps it in
    // step with the field.
    m_ok->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    cancel->setObjectName(QStringLiteral("sb_Anuluj"));
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_address, &QLineEdit::textChanged, this, [this](const QString& t) { m_ok->setEnabled(!t.isEmpty()); });
    // Enter presses OK only while it is enabled.
    connect(m_address, &QLineEdit::returnPressed, this, [this] {
        if (m_ok->isEnabled())
            accept();
    });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString HyperlinkDialog::link() const
{
    return hyperlinkText(m_type->currentText(), m_address->text());
}

}  // namespace kalmo
