#pragma once
// Tf_OrganizujListeFolderow: edits a working copy of the favourite folders; only "OK" writes it
// back, replacing the whole list in one store transaction. Shown application-modal, so the main
// window is disabled while it is open.

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace kalmo
{

/// Sizes the name and path columns of a folder list to their widest text.
void fitFolderColumns(QTreeWidget* list);

class FolderOrganiser : public QDialog
{
    Q_OBJECT
public:
    explicit FolderOrganiser(QWidget* parent);

    QStringList rows() const;
    void add(); // SpeedButton3Click
    void edit(); // sb_EdytujClick
    void remove(); // sb_UsunClick
    void accept() override; // sb_OKClick

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isListed(const QString& path) const;
    void appendRow(const QString& path);
    void fitColumns();
    void refreshButtons();

    QTreeWidget* m_list;
    QPushButton* m_edit;
    QPushButton* m_remove;
};

} // namespace kalmo
