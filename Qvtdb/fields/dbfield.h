// DBFieldBase, a typed field value (value buffer, length, type code), and DBField, a
// field of a table definition (a DBFieldBase with its symbol name). The type code decides
// how texts are converted into the field, how values compare and show (field_type.h).
// The value buffer is either the field's own (made by Alloc, Verify or Assign, freed by
// Delete) or borrowed through SetData from whoever allocated it (a record buffer, an array
// of values), which Delete only lets go of. Copies share the buffer but never own it.
// A field is used by one thread at a time.
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtdb/export.h"
#include "Qvtdb/fields/field_type.h"

class CPrintItem;  // a data item of the document model, bound through the hooks below

class QVTDB_API DBFieldBase : public persistent {
 public:
  QVT_STORED_CLASS(DBFieldBase)

  // No buffer, length 0, free text.
  DBFieldBase() = default;
  // A field description without a buffer. Throws QVTError for a negative length.
  DBFieldBase(std::int32_t length, std::int32_t typeCode);
  // Copies share the value buffer, as they share it with the record buffer; the copy
  // borrows it.
  DBFieldBase(const DBFieldBase& other);
  DBFieldBase& operator=(const DBFieldBase& other);
  ~DBFieldBase() override;

  // Stored form: in text mode the lines "DBFieldBase", length, type code and
  // "End DBFieldBase"; in binary mode length and type code as two 32-bit integers. The
  // value is not stored; loading leaves the buffer as it is and refuses a negative length.
  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1
  // Size of the object's class, for stepping through arrays of derived field objects.
  virtual std::int32_t SizeOf() const;

  // Hooks for the document model's field classes (a bound control, a print item); here
  // they do nothing and return null.
  virtual void UpdateControl();
  virtual CPrintItem* SetPrintDataExtension(CPrintItem* item);
  virtual CPrintItem* GetPrintDataExtension();
  virtual void ClearPrintDataExtension();

  // Binary class: exactly length bytes of text. Others: text up to its zero, at most
  // length bytes, zero bytes up to length. Then a zero after the length. Returns the
  // buffer. Throws QVTError when the field has no buffer.
  virtual char* Copy(const char* text);
  // Gives the field a buffer when it has none (of the text's length as free text when
  // its length is 0), then converts the text in with Format.
  virtual void Assign(const char* text);
  // Takes the source's value: a field without buffer first gets one and the source's
  // length (a free text's text length) and code; the same code and length copy the bytes,
  // others convert the source's text with Format.
  virtual void Assign(const DBFieldBase& source);

  // Class of the type code.
  fieldtype GetType() const { return EnumType(typeCode_); }
  std::int32_t GetTy() const { return typeCode_; }
  void SetTy(std::int32_t typeCode) { typeCode_ = typeCode; }
  std::int32_t GetLa() const { return length_; }
  // Throw QVTError for a negative length.
  void SetLa(std::int32_t length);
  void SetLaTy(std::int32_t length, std::int32_t typeCode);
  char* GetData() const { return data_; }
  // Points the field at a borrowed buffer of length + 1 bytes; the previous one is not
  // freed.
  void SetData(char* data) {
    data_ = data;
    owns_data_ = false;
  }

  // A new zeroed buffer of n + 1 bytes (n < 0: length + 1); the old buffer is not freed
  // and the length stays.
  char* Alloc(std::int32_t n = -1);
  // A buffer of n + 1 bytes, only when the field has none.
  char* Verify(std::int32_t n);
  // Frees the field's own buffer (one that Alloc, Verify or Assign made; a borrowed one is
  // only let go of) and sets the length 0.
  void Delete();
  // Zeroes length + 1 bytes of the buffer.
  void Clear();
  // Every blank of the value becomes the digit "0".
  void FillNull();

  // The value as a number (C library rules, no locale); 0 without a buffer.
  std::int32_t GetInt() const;
  std::int32_t GetLong() const { return GetInt(); }
  double GetDouble() const;
  explicit operator int() const { return GetInt(); }
  explicit operator double() const { return GetDouble(); }
  explicit operator const char*() const { return data_; }

  // The number right-aligned in the field's width with the code's decimals (none for
  // codes from 5 on). Returns the value as printed.
  double Format(double value);
  double Format(int value) { return Format(static_cast<double>(value)); }
  // The text converted by class: numbers read and formatted (codes 51-62 with free
  // decimals), yes/no "J", "j", "Y", "y" as 1 and others as numbers, dates of length 10
  // or 8 rewritten as "%d.%m.%Y" or "%d.%m.%y" when scandate reads them; everything else
  // copied as text. Returns the buffer. Throws QVTError when the field has no buffer.
  char* Format(const char* text);

  // The value against a text by class: numbers and flags numerically, dates as
  // "%d.%m.%Y" dates, other classes in the German collation (case-sensitive).
  result_compare TypeCompare(const char* text) const;

  // The SQL column type of the field (field_type.h).
  SString GetSQLType() const { return SQLTypeOf(typeCode_, length_); }

  // Copy of the text (SString: its bytes, a binary field's missing bytes zero).
  DBFieldBase& operator=(const char* text);
  DBFieldBase& operator=(const SString& text);

 protected:
  // Copy of an SString's bytes for both classes' assignment operators.
  void CopyString(const SString& text);

 private:
  char* RequireBuffer() const;
  // Text copied up to its zero, at most length bytes, zero bytes up to and after length.
  char* CopyText(const char* text);

  char* data_ = nullptr;
  bool owns_data_ = false;  // data_ came from Alloc or Verify
  std::int32_t length_ = 0;
  std::int32_t typeCode_ = kTypeFreeText;
};

class QVTDB_API DBField : public DBFieldBase {
 public:
  QVT_STORED_CLASS(DBField)

  DBField() = default;
  DBField(const char* symbol, std::int32_t length, std::int32_t typeCode);
  DBField(const DBField&) = default;
  DBField& operator=(const DBField&) = default;
  // Frees the two texts, not the value buffer.
  ~DBField() override;

  // Stored form: the DBFieldBase part, then in text mode the line "DBField", the symbol
  // and the default type as stored texts and the line "End DBField" (binary mode without
  // the two lines).
  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1
  std::int32_t SizeOf() const override;

  // The field's name in its table definition.
  const SString& Symbol() const { return symbol_; }
  void SetSymbol(const SString& symbol) { symbol_ = symbol; }
  // The name of the type definition the field was made from; empty when none.
  const SString& DefaultType() const { return defaultType_; }
  void SetDefaultType(const SString& name) { defaultType_ = name; }

  DBField& operator=(const char* text);
  DBField& operator=(const SString& text);
  // The number formatted into the field.
  DBField& operator=(int value);

 private:
  SString symbol_;
  SString defaultType_;
};
