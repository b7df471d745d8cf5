#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure that ends the running handler; the application's guard shows its text.
class Failure : public std::exception {
public:
    explicit Failure(QString message);
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A failed file operation, carrying the run-time library's error code.
class InOutError : public Failure {
public:
    InOutError(int code, QString message);
    int code() const noexcept { return code_; }

private:
    int code_;
};
