/*
 * Tests GridStatement, which fills the $Columns, $Wherestr and $Orderby places of a template to
 * compose a select. It throws AppError for text that is not a single select and for fields that
 * are not plain names. Its fill method runs the composed statement, with the condition's values
 * bound, and loads the result into a GridTableModel.
 */
#include "gui/grid/GridStatement.h"

#include "TestDatabase.h"
#include "common/AppError.h"
#include "data/SqlStatement.h"
#include "gui/grid/GridTableModel.h"

#include <gtest/gtest.h>

namespace {

// Each $ place is filled by compose; places that are given nothing add no text.
const QString kTemplate = QStringLiteral("SELECT $Columns FROM Tab_SendLog$Wherestr$Orderby");

struct ComposeCase
{
    const char *name;
    QStringList fields;
    QString condition;
    QString orderBy;
    QString expected;
};

TEST(GridStatement, ComposesTheTemplateFromColumnsConditionAndOrder)
{
    // Traced: empty fields become "*", a condition adds " WHERE " before it, an order adds " ORDER
    // BY ", and empty ones leave the template's places blank.
    const ComposeCase cases[] = {
        {"bare",
         {QStringLiteral("DI_Name"), QStringLiteral("SendDate")},
         {},
         {},
         QStringLiteral("SELECT DI_Name,SendDate FROM Tab_SendLog")},
        {"no columns", {}, {}, {}, QStringLiteral("SELECT * FROM Tab_SendLog")},
        {"condition",
         {QStringLiteral("DI_Name")},
         QStringLiteral("SendDate >= ?"),
         {},
         QStringLiteral("SELECT DI_Name FROM Tab_SendLog WHERE SendDate >= ?")},
        {"both",
         {QStringLiteral("Tab_SendLog.DI_Name")},
         QStringLiteral("SendDate >= ? AND SendDate <= ?"),
         QStringLiteral("SendDate"),
         QStringLiteral(
             "SELECT Tab_SendLog.DI_Name FROM Tab_SendLog WHERE SendDate >= ? AND SendDate <= ? ORDER BY SendDate")},
    };
    for (const ComposeCase &c : cases) {
        GridStatement statement;
        statement.setTemplate(kTemplate);
        // No values are passed, because compose only builds text and binds nothing.
        statement.setCondition(c.condition, {});
        statement.setOrderBy(c.orderBy);
        EXPECT_EQ(statement.compose(c.fields), c.expected) << c.name;
    }
}

TEST(GridStatement, RefusesTemplatesThatAreNotOneSelectAndFieldsThatAreNotNames)
{
    // Each pair is a template and the fields to compose it with: a delete, a select followed by a
    // second statement, an empty template, a field carrying more SQL and a comment marker, and a
    // bare number used as a field.
    const std::pair<QString, QStringList> refused[] = {
        {QStringLiteral("DELETE FROM Tab_SendLog$Wherestr"), {}},
        {QStringLiteral("SELECT * FROM Tab_SendLog; DELETE FROM Tab_SendLog"), {}},
        {QString(), {}},
        {kTemplate, {QStringLiteral("DI_Name FROM Tab_UserInfo --")}},
        {kTemplate, {QStringLiteral("1")}},
    };
    for (const auto &[text, fields] : refused) {
        GridStatement statement;
        statement.setTemplate(text);
        EXPECT_THROW(statement.compose(fields), AppError) << text.toStdString();
    }
}

TEST(GridStatement, FillsTheModelWithBoundConditionValues)
{
    TestDatabase database;
    // The apostrophe in the first name would break a statement built by pasting text, so a match
    // on it shows that values are bound.
    const QVariantList rows[] = {
        {1, QStringLiteral("O'Brien"), QStringLiteral("2026-01-10 00:00:00")},
        {2, QStringLiteral("南门"), QStringLiteral("2026-01-10 23:59:59")},
        {3, QStringLiteral("北门"), QStringLiteral("2026-01-11 00:00:00")},
    };
    for (const QVariantList &row : rows)
        SqlStatement::execute(database.db(),
                              QStringLiteral("insert into Tab_SendLog (DI_ID,DI_Name,SendDate) values (?,?,?)"), row);

    GridTableModel model;
    // "Missing" names no column of the table, so its cells stay empty (checked at column 2 below).
    model.setColumns({{QStringLiteral("DI_ID"), QStringLiteral("编号")},
                      {QStringLiteral("DI_Name"), QStringLiteral("名称")},
                      {QStringLiteral("Missing"), QStringLiteral("无")}});
    GridStatement statement;
    // This template has no $Columns place, so the whole row is selected and the model takes the
    // fields its columns name.
    statement.setTemplate(QStringLiteral("SELECT * FROM Tab_SendLog$Wherestr$Orderby"));
    statement.setOrderBy(QStringLiteral("DI_ID"));

    // The first two rows fall within the two bounds; the third lies past the upper one and is left
    // out.
    statement.setCondition(QStringLiteral("SendDate >= ? AND SendDate <= ?"),
                           {QStringLiteral("2026-01-10 00:00:00"), QStringLiteral("2026-01-10 23:59:59")});
    statement.fill(database.db(), model);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.text(0, 1), QStringLiteral("O'Brien"));
    EXPECT_EQ(model.text(1, 1), QStringLiteral("南门"));
    EXPECT_EQ(model.text(1, 2), QString());

    // A new condition replaces the earlier condition and its values.
    statement.setCondition(QStringLiteral("DI_Name = ?"), {QStringLiteral("O'Brien")});
    statement.fill(database.db(), model);
    ASSERT_EQ(model.rowCount(), 1);
    // Ordered by DI_ID, the single matching row is the one with id 1.
    EXPECT_EQ(model.text(0, 0), QStringLiteral("1"));
}

} // namespace
