#pragma once

#include <initializer_list>
#include <QGroupBox>

namespace zephlin {

struct ChoiceButton {
    const char* name;
    const char* caption;
    int value;
};

// A group of radio buttons that writes the chosen button's value into field.
// A value no button has leaves every button clear.
QGroupBox* boundChoice(const QString& title, std::initializer_list<ChoiceButton> buttons,
                       int& field, QWidget* parent);
// Checks the button of the field's current value.
void showChoice(QGroupBox* box, int value);

} // namespace zephlin
