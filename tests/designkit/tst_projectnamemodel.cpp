#include <designkit/ProjectNameModel.h>

#include <QAbstractItemModelTester>
#include <QTest>

// The list asks the model for an index per row; one handed out for a row
// or column that is not there would let a view read past the names.
class TestProjectNameModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void indexOnlyForExistingRows_data();
    void indexOnlyForExistingRows();
    void consistentAcrossReplacements();
};

void TestProjectNameModel::indexOnlyForExistingRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("underFirstRow");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << 0 << 0 << false << QStringLiteral("Альфа");
    QTest::newRow("last") << 2 << 0 << false << QStringLiteral("Гамма");
    QTest::newRow("past the end") << 3 << 0 << false << QString();
    QTest::newRow("negative row") << -1 << 0 << false << QString();
    QTest::newRow("second column") << 0 << 1 << false << QString();
    QTest::newRow("negative column") << 0 << -1 << false << QString();
    QTest::newRow("child of a row") << 0 << 0 << true << QString();
}

void TestProjectNameModel::indexOnlyForExistingRows()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, underFirstRow);
    QFETCH(QString, expected);
    ProjectNameModel model;
    model.setNames({QStringLiteral("Альфа"), QStringLiteral("Бета"), QStringLiteral("Гамма")});
    const QModelIndex parent = underFirstRow ? model.index(0, 0) : QModelIndex();
    const QModelIndex index = model.index(row, column, parent);
    QCOMPARE(index.isValid(), !expected.isEmpty());
    QCOMPARE(model.hasIndex(row, column, parent), !expected.isEmpty());
    QCOMPARE(index.data().toString(), expected);
    if (index.isValid()) {
        QCOMPARE(index.row(), row);
        QCOMPARE(index.parent(), QModelIndex());
    }
}

void TestProjectNameModel::consistentAcrossReplacements()
{
    ProjectNameModel model;
    // Fails the test on any index, row count or parent the model gets wrong.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setNames({QStringLiteral("Бета"), QStringLiteral("Альфа")});
    model.setNames({});
    model.setNames({QStringLiteral("Один")});
    QCOMPARE(model.rowCount(), 1);
}

QTEST_GUILESS_MAIN(TestProjectNameModel)
#include "tst_projectnamemodel.moc"
