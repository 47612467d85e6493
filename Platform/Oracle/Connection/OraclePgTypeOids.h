#pragma once

// Built-in PostgreSQL type oids (pg_type.dat); they never change.
namespace OraclePgType {
enum : unsigned {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kInt4Array = 1007,
    kInt8Array = 1016,
    kBpChar = 1042,
    kVarChar = 1043,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};
} // namespace OraclePgType
