/*
 * Keeps the message's UTF-8 bytes so what() returns a lasting pointer.
 */
#include "platform/core/Failure.h"

#include <utility>

Failure::Failure(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

InOutError::InOutError(int code, QString message) : Failure(std::move(message)), code_(code) {}
