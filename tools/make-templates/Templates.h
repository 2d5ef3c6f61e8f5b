#pragma once

#include <span>

namespace skemo::templates {

class TemplateBuilder;

// One template document: its ID (the name the organizer shows) and how its diagram is drawn.
struct Template {
    const char* ID;
    void (*draw)(TemplateBuilder& builder);
};

// Every template the application ships, in the order the organizer lists them after installation.
std::span<const Template> allTemplates();

void drawFlowChart(TemplateBuilder& builder);
void drawMindMap(TemplateBuilder& builder);
void drawNetworkDiagram(TemplateBuilder& builder);
void drawOrgChart(TemplateBuilder& builder);

}  // namespace skemo::templates
