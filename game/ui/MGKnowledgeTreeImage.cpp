#include "game/ui/MGKnowledgeTreeImage.h"

#include "engine/core/HX2DError.h"
#include "game/quests/MGKnowledgeTree.h"
#include "game/quests/MGKnowledgeTreeNode.h"
#include "game/world/MGCharacter.h"

namespace {

struct TreeOverlays {
  int eCompetence;
  const char* sPrefix;
};
const TreeOverlays kTrees[] = {{Competence::NATURE, "nature"},
                               {Competence::EXPLORATION, "exploration"},
                               {Competence::KNOWLEDGE, "savoir"},
                               {Competence::MUSIC, "musique"}};
// The picture shows the first four nodes of each tree.
const int kShownNodes = 4;

} // namespace

void MGKnowledgeTreeImage::Draw() {
  TImage::Draw();
  HideReachedOverlays();
}

void MGKnowledgeTreeImage::HideReachedOverlays() {
  for (const TreeOverlays& tree : kTrees) {
    // A picture holds the overlays of its own trees only: a tree without its first overlay here is another's.
    if (!GetChildWindow(lw::Format("%s_off_1", tree.sPrefix), -1)) continue;
    MGKnowledgeTree* pTree = MGKnowledgeTree::GetTree(tree.eCompetence);
    if (!pTree) continue;
    int i = 0;
    for (const MGKnowledgeTreeNode* pNode : pTree->GetNodes()) {
      if (i >= kShownNodes) break;
      if (pNode && pNode->IsReached()) {
        const str sOverlay = lw::Format("%s_off_%d", tree.sPrefix, i + 1);
        if (TWindow* pOverlay = GetChildWindow(sOverlay, -1)) {
          pOverlay->SetEnabled(false);
        } else if (m_sMissingWarned.insert(sOverlay).second) {
          HX2D_WARNING(lw::Format("the tree picture has no overlay \"%s\"", sOverlay.c_str()).c_str());
        }
      }
      ++i;
    }
  }
}
