/*
 * Builds a group box of radio buttons bound to an int field. Each button's id in the button group
 * is its stored value, showChoice checks the button for a value, and turning a button on writes
 * its id back into the field.
 */
#include "ui/dcc/choicebox.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zephlin {

QGroupBox* boundChoice(const QString& title, std::initializer_list<ChoiceButton> buttons,
                       int& field, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (const ChoiceButton& button : buttons) {
        auto* radio = new QRadioButton(QLatin1String(button.caption), box);
        radio->setObjectName(QLatin1String(button.name));
        group->addButton(radio, button.value);
        layout->addWidget(radio);
    }
    showChoice(box, field);
    // The field is captured by reference, so it must outlive the box. Only the button turning on
    // writes, which means the one turning off has no effect.
    QObject::connect(group, &QButtonGroup::idToggled, box, [&field](int value, bool on) {
        if (on) field = value;
    });
    return box;
}

void showChoice(QGroupBox* box, int value) {
    // Finds the first button group under the box, so box must come from boundChoice.
    auto* group = box->findChild<QButtonGroup*>();
    if (QAbstractButton* button = group->button(value)) button->setChecked(true);
}

} // namespace zephlin
