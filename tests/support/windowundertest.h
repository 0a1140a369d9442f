#pragma once

#include "mainformdriver.h"
#include "modaldialogs.h"

#include "ui/window/main.h"

#include <QApplication>
#include <QTest>

#include <memory>

// The program's window as a window test has it: made and shown in the test's init(), driven as a
// user drives it, and closed in its cleanup(), which fails the test when an answer to a dialog was
// left unused or a window stays open.
class WindowUnderTest
{
public:
    explicit WindowUnderTest(DialogAnswers &answers) : m_answers(answers) {}

    // In init().
    void open()
    {
        m_form = std::make_unique<TMainForm>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_driver = std::make_unique<MainFormDriver>(*m_form, m_answers);
    }

    // In cleanup(), before whatever else the test made for the window (cards, folders) goes. The
    // answers are taken first, so that none of them acts on a window that closes.
    void close()
    {
        const int unusedAnswers = m_answers.takeUnused();
        m_driver.reset();
        m_form.reset();
        QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
        QCOMPARE(unusedAnswers, 0);
    }

    TMainForm *form() const { return m_form.get(); }
    MainFormDriver *operator->() const { return m_driver.get(); }

private:
    DialogAnswers &m_answers;
    std::unique_ptr<TMainForm> m_form;
    std::unique_ptr<MainFormDriver> m_driver;
};
