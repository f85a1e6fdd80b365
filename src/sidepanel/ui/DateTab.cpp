/*
 * Fills the date tab's list with the values of dateTimeForms for the current time and inserts the
 * chosen one into the editor, from a choice in the list or from the button.
 */
#include "sidepanel/ui/DateTab.h"

#include "textops/DateFormat.h"

#include <QDateTime>
#include <QPushButton>

namespace kalmo
{

DateTab::DateTab(MainWindow& window)
    : ListTab(window, QStringLiteral("ts_dataGodzina"), QStringLiteral("lb_DataDogzina"),
        QStringLiteral("sb_WstawDataGodzina"))
{
    connect(list(), &PanelList::chosen, this, &DateTab::insertDate);
    connect(button(), &QPushButton::clicked, this, &DateTab::insertDate);
}

void DateTab::rebuild()
{
    QStringList values;
    for (const DateTimeForm& form : dateTimeForms(QDateTime::currentDateTime()))
        values << form.value;
    list()->fill(values);
}

// The list is rebuilt before the base handling, so each visit shows the clock as it is then.
void DateTab::activated()
{
    rebuild();
    ListTab::activated();
}

void DateTab::insertDate()
{
    if (list()->hasChosenItem())
        insertAndFocus(chosenText());
}

} // namespace kalmo
