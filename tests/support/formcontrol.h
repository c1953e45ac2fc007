#pragma once

#include <gtest/gtest.h>
#include <QObject>
#include <QString>

namespace vltest {

// The control of a form with the object name, of the type asked for; a test failure (and null)
// when the form has none, so a renamed control fails the test that reaches for it.
template <typename T> T* control(const QObject& form, const char* name)
{
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        ADD_FAILURE() << "no control " << name << " in " << form.objectName().toStdString();
    return found;
}

} // namespace vltest
