// Export macro of the library that prints form documents through QVTForm.
#pragma once
#define QVT_REPORTS_FORMS_API __attribute__((visibility("default")))
