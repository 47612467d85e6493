#pragma once

#include "NAX_QuerySystem.h"

class INAXMetaData;
class INAXTableJoins;
class INaxInternalIDMapping;
class QDomElement;

// The query builder: aliases every node of the tree, puts into FROM the nodes the
// constraints and the field layout need (constraint nodes first, inner-joined; layout nodes
// after, outer-joined when asked), and assembles SELECT, FROM, WHERE and ORDER BY.
class TNaxQueryBuilder final : public INaxQueryBuilder {
public:
    // With a table, a new root of it is set (and expanded).
    TNaxQueryBuilder(std::shared_ptr<INAXMetaData> metaData, TNaxMetaData_Table* table);

    std::shared_ptr<INaxTableNode> GetRootTableNode() const override { return m_rootNode; }
    std::shared_ptr<INaxQueryConstraints> GetConstraints() const override { return m_constraints; }
    bool GetIncludeRowID() const override { return m_includeRowID; }
    void SetIncludeRowID(bool include) override { m_includeRowID = include; }
    void SetRootTableNode(const std::shared_ptr<INaxTableNode>& node) override;
    TNaxMetaData_Table* GetRootTable() const override;
    void SetRootTable(TNaxMetaData_Table* table) override;
    void Clear() override;
    QString GetSQL() override;
    std::shared_ptr<INaxTableNodes> GetAllTableNodes() const override { return m_allNodes; }
    int GetOrderByMode() const override { return m_orderByMode; }
    void SetOrderByMode(int mode) override { m_orderByMode = mode; }
    QString GetOrderByFieldName() const override { return m_orderByFieldName; }
    void SetOrderByFieldName(const QString& name) override { m_orderByFieldName = name; }
    bool GetUseOuterJoins() const override { return m_useOuterJoins; }
    void SetUseOuterJoins(bool use) override { m_useOuterJoins = use; }
    std::shared_ptr<INaxMetaData_FieldLayout> GetFieldLayout() const override { return m_fieldLayout; }
    void SetFieldLayout(const std::shared_ptr<INaxMetaData_FieldLayout>& layout) override { m_fieldLayout = layout; }
    int GetState() const override { return m_state; }
    void EnsureState(int state) override;
    std::shared_ptr<INaxMetaData_FieldsInLayout> GetFieldsInLayout() const override { return m_fieldsInLayout; }
    QString SaveToXML() override;
    void LoadFromXML(const QString& text) override;

private:
    std::shared_ptr<INaxQueryConstraint> ReadConstraint(const QDomElement& element) const;
    void SetState(int state);
    void DeriveFieldsInLayout();
    void Prepare();
    void AssignAliases();
    void CollectConstraintNodes();
    void CollectLayoutNodes();
    void CollectFromNodes();
    void CollectJoins(const std::shared_ptr<INaxTableNode>& node);

    QString GetSQLClause_Projection() const;
    QString GetSQLClause_From() const;
    QString GetSQLClause_Where() const;
    QString GetSQLClause_OrderBy() const;
    // The root's key fields, each with the root's alias; empty for a table without a key.
    QStringList PrimaryKeyOrder() const;

    std::shared_ptr<INAXMetaData> m_metaData;
    std::shared_ptr<INaxTableNode> m_rootNode;
    std::shared_ptr<INaxQueryConstraints> m_constraints;
    std::shared_ptr<INaxMetaData_FieldLayout> m_fieldLayout;
    std::shared_ptr<INaxTableNodes> m_allNodes;
    std::shared_ptr<INaxTableNodes> m_constraintNodes;
    std::shared_ptr<INaxTableNodes> m_layoutNodes;
    std::shared_ptr<INaxTableNodes> m_innerNodes;
    std::shared_ptr<INaxTableNodes> m_outerNodes;
    std::shared_ptr<INAXTableJoins> m_joins;
    // Maps the node ids of the saved query being read onto the tree.
    std::shared_ptr<INaxInternalIDMapping> m_idMapping;
    std::shared_ptr<INaxMetaData_FieldsInLayout> m_fieldsInLayout;
    bool m_useOuterJoins = false;
    int m_state = kNaxQueryStateNew;
    int m_orderByMode = 0;
    QString m_orderByFieldName;
    bool m_includeRowID = false;
};
