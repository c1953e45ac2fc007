#pragma once

#include <QObject>
#include <QString>

namespace vltest {

// The control of a form with this object name and type; nullptr when there is none.
template <typename T> T* child(const QObject& form, const char* name)
{
    return form.findChild<T*>(QString::fromLatin1(name));
}

} // namespace vltest
