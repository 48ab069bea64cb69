/*
 * Reads a whole text as a decimal int, or throws an error that quotes it.
 */
#include "window/integer_text.h"

#include <stdexcept>

namespace rvx {

int IntegerOfText(const QString& text, const QString& what) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  if (!ok)
    throw std::runtime_error(
        QString("%1: '%2' is not a valid integer value").arg(what, text).toStdString());
  return value;
}

}  // namespace rvx
